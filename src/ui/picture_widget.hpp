#pragma once
// The picture widget: a picture by URI (see pictures.hpp), tinted, fitted
// to a given size or scaled down into the room it has. A picture that cannot
// load shows its failure state: a thin frame holding the alternative text.
#include <imgui.h>

#include <string_view>

#include "ui/context.hpp"
#include "ui/pictures.hpp"
#include "ui/response.hpp"

namespace ui {

struct PictureOptions {
  ImVec2 fit{-1, -1};       // exactly this size in points; -1: the picture's own
  ImVec2 max_size{-1, -1};  // -1: the width available, any height
  float rounding = 0;
  ImU32 tint = IM_COL32_WHITE;  // straight alpha; white shows the picture as it is
  std::string_view alt_text;
  std::string_view hover_text;  // a tooltip when not empty
};

Response picture(Context& ctx, std::string_view uri, const PictureOptions& options);

// Fitted to exactly `size` points.
inline Response picture(Context& ctx, std::string_view uri, ImVec2 size, ImU32 tint,
                        std::string_view alt_text = {}) {
  PictureOptions options;
  options.fit = size;
  options.tint = tint;
  options.alt_text = alt_text;
  return picture(ctx, uri, options);
}

// Paints the picture into a rectangle the caller took; no layout, no sensing.
PictureState paint_picture(Context& ctx, ImDrawList* list, std::string_view uri, const ImRect& rect, ImU32 tint,
                           float rounding = 0, std::string_view alt_text = {});

}  // namespace ui
