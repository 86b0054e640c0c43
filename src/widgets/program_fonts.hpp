#pragma once
// The program's faces: Inter at four weights ("harmony", "harmony-medium",
// "harmony-semibold", "harmony-bold") in front of the toolkit's own faces,
// then a Chinese fallback file from the computer as "cjk" and the colour
// emoji face as "emoji" at the end of every family.
#include <filesystem>
#include <optional>

#include "model/app.hpp"
#include "ui/context.hpp"
#include "ui/font_manager.hpp"
#include "theme/cjk_fonts.hpp"

namespace ondrel {

inline constexpr const char* kHarmony = "harmony";
inline constexpr const char* kHarmonyMedium = "harmony-medium";
inline constexpr const char* kHarmonySemibold = "harmony-semibold";
inline constexpr const char* kHarmonyBold = "harmony-bold";
inline constexpr const char* kCjk = "cjk";
inline constexpr const char* kEmoji = "emoji";
// Debian's colour emoji face (fonts-noto-color-emoji).
inline constexpr const char* kEmojiFile = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// The complete definitions; "cjk" only when `cjk_file` was given and could
// be mapped: of a font collection its Simplified Chinese face, else face 0.
// The emoji face, when installed, is the last fallback of every family.
ui::FontDefinitions font_definitions(ui::FontManager& fonts, const std::optional<std::filesystem::path>& cjk_file);

// Replaces whatever was installed before. A file that cannot be read leaves
// the fonts without "cjk"; nothing is reported.
void install_fonts(ui::Context& ctx, const std::optional<std::filesystem::path>& cjk_file);

// The per-frame font step: installs again only when `font_family` differs
// from the choice the fonts were last installed for.
void refresh_fonts(App& app, ui::Context& ctx, CjkFontTable table = cjk_font_options);

}  // namespace ondrel
