#pragma once
// The two constant palettes and the choice between them.
#include <utility>

#include "model/app.hpp"

namespace ondrel {

extern const Palette light_palette;
extern const Palette dark_palette;

// (palette, is_dark) for a theme; `Theme::System` asks the operating system
// once, at the call.
std::pair<Palette, bool> resolve_palette(Theme theme);

// Each channel times `factor`, rounded half up and held to 0..255.
Color32 scale_color(Color32 c, float factor);

}  // namespace ondrel
