#pragma once
// Builds the toolkit's style from a palette and the body text size.
#include "model/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

// Body sizes outside this range, from a hand-edited settings file, are held
// to it where fonts and styles use them; the stored value stays as it is.
inline constexpr float kMinBodySize = 6.0f;
inline constexpr float kMaxBodySize = 72.0f;
float usable_body_size(float font_size);

// The five text styles for a body size.
ui::TextStyles text_styles_for(float body_size);

void apply_style(ui::Context& ctx, const Palette& palette, bool is_dark, float body_size);

}  // namespace ondrel
