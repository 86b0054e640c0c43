#pragma once
// The one application state and every record it holds. `App` owns all of its
// data outright and holds no handles, threads or open files (the Markdown
// worker that serves it is the program's, beside it). One thread at a time
// touches it: the shell's start-up thread builds it (`initial_app`) and draws
// the unseen first frames, then only the GUI thread, in the per-frame update.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/document.hpp"
#include "model/inline_runs.hpp"
#include "model/list_block.hpp"
#include "model/packed_text.hpp"
#include "model/table_block.hpp"

namespace ondrel {

enum class Theme : std::uint8_t { Light = 0, Dark = 1, System = 2 };
enum class Language : std::uint8_t { English = 0, Chinese = 1 };

// The persisted preferences, one member per line of settings_list.inc.
struct Settings {
#define X(name, type, value) type name = value;
#include "model/settings_list.inc"
#undef X

  bool operator==(const Settings&) const = default;
};

// The toolkit's 32-bit colour: 8-bit red, green, blue, alpha, premultiplied.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
};

struct Palette {
  Color32 background, surface, surface_alt, hover, active, border;
  Color32 text, text_secondary, text_muted;
  Color32 accent, accent_hover, on_accent;
  Color32 danger, warning, window, shadow;
  bool operator==(const Palette&) const = default;
};

// The outcome of the last command, shown by the status line; each kind has
// its label (labels/status_text.cpp).
struct StatusMessage {
  enum Kind : std::uint8_t {
    Ready,
    NewDocument,
    Opened,
    SaveCopyFound,  // opened; an unfinished save of the file left a copy of its old text
    OpenFailed,
    Saved,
    SaveFailed,
    LoadedFolder,
    ExportedHtml,
    Exported,
    ExportFailed,
    JumpTo,
    TablesTooLarge,  // the document's tables were too large to lay out
  };
  Kind kind = Ready;
  std::string text;  // empty for Ready, NewDocument and TablesTooLarge

  bool operator==(const StatusMessage&) const = default;
};

// Character indices (Unicode scalar values) into the document, never bytes.
struct Selection {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const Selection&) const = default;
};

struct Block {
  struct Heading {
    PackedText text;
    unsigned level = 1;
    bool operator==(const Heading&) const = default;
  };
  struct Paragraph {
    Runs spans;
    bool operator==(const Paragraph&) const = default;
  };
  struct CodeBlock {
    PackedText code;
    bool operator==(const CodeBlock&) const = default;
  };
  struct Quote {
    std::vector<Block> blocks;
    bool operator==(const Quote&) const;
  };
  struct Rule {
    bool operator==(const Rule&) const = default;
  };
  // The three texts kept in one: a picture's block is no larger than a
  // list's.
  class Image {
   public:
    Image() = default;
    Image(std::string_view url, std::string_view alt, std::string_view title)
        : parts_(std::string(url).append(alt).append(title)),
          url_end_(static_cast<std::uint32_t>(url.size())),
          alt_end_(static_cast<std::uint32_t>(url.size() + alt.size())) {}
    std::string_view url() const { return parts_.view().substr(0, url_end_); }
    std::string_view alt() const { return parts_.view().substr(url_end_, alt_end_ - url_end_); }
    std::string_view title() const { return parts_.view().substr(alt_end_); }
    bool operator==(const Image&) const = default;

   private:
    PackedText parts_;
    std::uint32_t url_end_ = 0;  // a picture's texts are far below 4 GiB: the parser's own limit
    std::uint32_t alt_end_ = 0;
  };

  std::variant<Heading, Paragraph, CodeBlock, Quote, ListBlock, Rule, TableBlock, Image> value;

  bool operator==(const Block&) const = default;
};

inline bool Block::Quote::operator==(const Quote& other) const { return blocks == other.blocks; }

struct OutlineEntry {
  unsigned level = 1;
  PackedText title;
  bool operator==(const OutlineEntry&) const = default;
};

struct FileNode {
  std::string name;  // last path component, invalid and control characters as U+FFFD
  std::filesystem::path path;
  std::vector<FileNode> children;  // a folder's scanned contents, never empty
  bool is_dir = false;
  bool operator==(const FileNode&) const = default;
};

// New or Open (from the dialog or the file panel), held back while the
// unsaved-changes modal asks what becomes of the unsaved text first.
struct PendingCommand {
  enum Kind : std::uint8_t { New, Open };
  Kind kind = New;
  std::filesystem::path path;  // the file Open opens
  bool operator==(const PendingCommand&) const = default;
};

struct App {
  Settings settings;
  // Changed through `replace_document` and `splice_document`
  // (documents/text_edits.hpp), which keep `dirty` and the editor's
  // requests with it.
  Document document;
  bool dirty = false;
  std::optional<Selection> selection;
  std::optional<std::filesystem::path> current_file;
  std::optional<std::filesystem::path> folder;
  std::vector<FileNode> file_tree;
  // A command that wants `folder` listed anew bumps `file_tree_wanted`; the
  // folder scan answers it in a later frame, and `file_tree` then holds the
  // listing of request `file_tree_listed`.
  std::uint64_t file_tree_wanted = 0;
  std::uint64_t file_tree_listed = 0;
  // Trees no longer shown, freed on the folder scan's thread: a large one
  // takes long to free.
  std::vector<std::vector<FileNode>> dropped_file_trees;
  std::set<std::filesystem::path> expanded_folders;
  StatusMessage status;
  std::vector<Block> preview_blocks;
  std::vector<OutlineEntry> outline;
  std::vector<std::uint64_t> preview_keys;  // block_hash of each preview block
  // The revision of `document` that preview_blocks and outline describe.
  std::uint64_t parsed_revision = 0;
  bool tables_over_limit = false;  // the last parse left the tables as text
  Palette palette;
  bool is_dark = false;
  std::optional<Theme> applied_theme;
  float applied_font_size = 0.0f;
  std::optional<std::string> applied_font_family;
  bool settings_open = false;
  bool close_dialog_open = false;
  // Shown in the unsaved-changes modal, with the command's wording, while set.
  std::optional<PendingCommand> pending_command;
  // What the editor takes over when it is next drawn, then clears: a document
  // command replaced the document, so its undo history starts anew (an undo
  // would bring the old text back under the new file's name); an editing
  // operation stored `selection`, so its cursor and selection move there; a
  // toolbar button was clicked, so the keyboard goes back to the editor.
  bool editor_history_reset = false;
  bool editor_takes_selection = false;
  bool editor_takes_keyboard = false;
};

}  // namespace ondrel
