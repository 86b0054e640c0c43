/*
 * Declares each language's table of interface texts, a fixed-size array of string views, and each
 * language's welcome document, and names the entry numbers that index the tables. Callers pick a
 * table with labels_for and a welcome text with welcome_for by Language, then read an entry by a
 * number from namespace label, so one number gives one message in whichever language is chosen.
 */
#pragma once
// The interface texts of both languages and the welcome documents.
#include <array>
#include <string_view>

#include "model/app.hpp"

namespace ondrel {

// Each table holds exactly this many entries, numbered 0 to 89, so a new text means raising this
// count as well as adding its entry to both tables.
inline constexpr std::size_t kLabelCount = 90;
using Labels = std::array<std::string_view, kLabelCount>;

extern const Labels labels_en;
extern const Labels labels_zh;
extern const std::string_view welcome_en;
extern const std::string_view welcome_zh;

// The table of the given language; reading index label::kSave (2) of it gives that language's Save
// text.
const Labels& labels_for(Language language);
std::string_view welcome_for(Language language);

// Entry numbers, named by their English text where other code needs one.
namespace label {
// The numbering runs on from group to group below, up to 89, the last index kLabelCount allows.
inline constexpr std::size_t kNew = 0, kOpen = 1, kSave = 2, kFileTree = 3, kOutline = 4, kPreview = 5,
                             kSettings = 6, kExport = 7, kExportHtml = 8, kExportMarkdown = 9, kSaved = 10,
                             kUnsaved = 11;
inline constexpr std::size_t kFiles = 12, kRefresh = 13, kChooseFolder = 14, kNoFolderOpen = 15,
                             kNoFolderHint = 16, kNoDocuments = 17, kNoDocumentsHint = 18, kOutlineTitle = 19,
                             kPreviewTitle = 20, kNoHeadings = 21, kNoHeadingsHint = 22, kStartWriting = 23,
                             kUntitled = 24;
inline constexpr std::size_t kStatusFirst = 25;  // + StatusMessage::Kind
inline constexpr std::size_t kHeading1 = 36, kHeading2 = 37, kHeading3 = 38, kBoldTip = 39, kItalicTip = 40,
                             kStrikethroughTip = 41, kInlineCodeTip = 42, kBulletList = 43, kNumberedList = 44,
                             kBlockquote = 45, kLink = 46, kImage = 47, kTable = 48, kDivider = 49;
inline constexpr std::size_t kBold = 50, kItalic = 51, kStrikethrough = 52, kCode = 53, kLinkText = 54,
                             kAltText = 55, kTableSnippet = 56;
// kTablesTooLarge (89) is also the entry status_label gives for StatusMessage::TablesTooLarge, so
// the status line shows this same text.
inline constexpr std::size_t kSettingsTitle = 57, kAppearance = 58, kTheme = 59, kThemeHint = 60, kLight = 61,
                             kDark = 62, kSystem = 63, kBodySize = 64, kBodySizeHint = 65, kCjkFont = 66,
                             kCjkFontHint = 67, kLanguage = 68, kInterfaceLanguage = 69, kLanguageHint = 70,
                             kPanels = 71, kFileTreeRow = 72, kFileTreeHint = 73, kOutlineRow = 74,
                             kOutlineHint = 75, kPreviewRow = 76, kPreviewHint = 77, kShortcuts = 78,
                             kNewDocument = 79, kOpenFile = 80, kSaveShortcut = 81, kOpenSettings = 82,
                             kVersion = 83, kUnsavedTitle = 84, kUnsavedText = 85, kSaveAndQuit = 86,
                             kDiscardAndQuit = 87, kKeepEditing = 88, kTablesTooLarge = 89;
}  // namespace label

}  // namespace ondrel
