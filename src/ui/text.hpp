#pragma once
// Text in a font of the frame: measuring, painting, single-line labels that
// are cut with an elision mark (and show the whole text on hover), wrapped
// labels. Everything drawn here is noted with the font manager, so its
// characters join the atlas.
#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/context.hpp"
#include "ui/response.hpp"
#include "ui/toolkit_style.hpp"

namespace ui {

inline constexpr std::string_view kElision = "\xE2\x80\xA6";  // …

// One line (no wrapping) of `text`, `font.size` high.
ImVec2 text_size(Context& ctx, std::string_view text, const FontSpec& font);
void paint_text(Context& ctx, ImDrawList* list, ImVec2 top_left, std::string_view text, const FontSpec& font,
                ImU32 color);

// `text` when it fits in `width`; otherwise its longest start that fits
// together with the elision mark, followed by the mark.
std::string elide(Context& ctx, std::string_view text, const FontSpec& font, float width);

// The lines `text` breaks into at `width` (at spaces where it can).
std::vector<std::string_view> wrap_lines(Context& ctx, std::string_view text, const FontSpec& font, float width);

// A label on one line, not selectable, in the width left in the layout;
// cut with the elision mark when too wide, and then hovering shows the whole
// text as a tooltip.
Response label(Context& ctx, std::string_view text, const FontSpec& font, ImU32 color);

struct WrapOptions {
  float width = -1;       // -1: the width available
  bool centered = false;  // each line centred in the width
};
Response wrapped_label(Context& ctx, std::string_view text, const FontSpec& font, ImU32 color,
                       const WrapOptions& options = {});

}  // namespace ui
