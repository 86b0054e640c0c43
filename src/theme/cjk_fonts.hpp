#pragma once
// The fixed table of Chinese fallback fonts and the two lookups over it.
// Lookups take the table as an argument so tests can point the rows at files
// of their own; the program always uses `cjk_font_options`.
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace ondrel {

struct CjkFontOption {
  std::string_view id;       // what `Settings::font_family` stores
  std::string_view name_en;  // shown with the English interface
  std::string_view name_zh;  // shown with the Chinese interface
  std::string_view path;     // absolute, forward slashes; empty for "system"
};

// In the order of the chooser's list and of the automatic search.
extern const std::array<CjkFontOption, 8> cjk_font_options;

using CjkFontTable = std::span<const CjkFontOption>;

// The path of the first row, in table order, whose path is non-empty,
// absolute on this system, and exists (a folder counts). The text is the
// table's own.
std::optional<std::string_view> detect_cjk_font(CjkFontTable table = cjk_font_options);

// The row whose id equals `id` exactly (case-sensitive, no trimming).
std::optional<CjkFontOption> find_cjk_option(std::string_view id, CjkFontTable table = cjk_font_options);

// The fallback file for a `font_family` choice: the chosen row's path when
// it exists, otherwise the automatic search.
std::optional<std::string_view> cjk_font_for_choice(std::string_view font_family,
                                                     CjkFontTable table = cjk_font_options);

}  // namespace ondrel
