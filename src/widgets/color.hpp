#pragma once
// Palette colours are premultiplied, as the palette defines them; the
// toolkit's renderer blends straight alpha, so colours are converted where
// they are handed to it.
#include <imgui.h>

#include "model/app.hpp"

namespace ondrel {

inline ImU32 to_imgui(Color32 c) {
  if (c.a == 0) return 0;
  if (c.a == 255) return IM_COL32(c.r, c.g, c.b, 255);
  const auto straight = [&](std::uint8_t v) {
    const unsigned s = (static_cast<unsigned>(v) * 255u + c.a / 2u) / c.a;
    return s > 255u ? 255u : s;
  };
  return IM_COL32(straight(c.r), straight(c.g), straight(c.b), c.a);
}

inline ImVec4 to_imgui_vec4(Color32 c) { return ImGui::ColorConvertU32ToFloat4(to_imgui(c)); }

}  // namespace ondrel
