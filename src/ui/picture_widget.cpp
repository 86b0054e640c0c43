#include "ui/picture_widget.hpp"

#include <algorithm>

#include "ui/layout.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace ui {

namespace {

// Room the failure state gives its text, and its size when nothing else
// tells it one.
constexpr float kFailurePadding = 4;
constexpr float kPlaceholderSide = 16;

ImVec2 pixels_for(ImVec2 points) {
  const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
  return {points.x * std::max(scale.x, 1.0f), points.y * std::max(scale.y, 1.0f)};
}

void paint_failure(Context& ctx, ImDrawList* list, const ImRect& rect, std::string_view alt_text, float rounding) {
  const StyleExtras& style = ctx.style();
  list->AddRect(rect.Min, rect.Max, style.separator_color, rounding, 0, 1.0f);
  if (alt_text.empty()) return;
  const FontSpec& font = style.text.small;
  const float room = rect.GetWidth() - 2 * kFailurePadding;
  if (room <= 0) return;
  list->PushClipRect(rect.Min, rect.Max, true);
  paint_text(ctx, list, {rect.Min.x + kFailurePadding, rect.Min.y + kFailurePadding},
             elide(ctx, alt_text, font, room), font, style.weak_text_color);
  list->PopClipRect();
}

// The place a picture takes in the layout.
ImVec2 place_size(Context& ctx, const PictureView& view, const PictureOptions& options) {
  if (options.fit.x > 0 && options.fit.y > 0) return options.fit;
  if (view.state == PictureState::Failed) {
    const ImVec2 text = text_size(ctx, options.alt_text, ctx.style().text.small);
    return {std::max(text.x, 0.0f) + 2 * kFailurePadding, text.y + 2 * kFailurePadding};
  }
  if (view.state == PictureState::Loading || view.size.x <= 0 || view.size.y <= 0) {
    return {kPlaceholderSide, kPlaceholderSide};
  }
  // Its own size, scaled down (never up) into the room, aspect kept.
  const ImVec2 room = available(ctx);
  const float max_w = options.max_size.x > 0 ? std::min(options.max_size.x, room.x) : room.x;
  const float max_h = options.max_size.y > 0 ? options.max_size.y : FLT_MAX;
  const float scale = std::min({1.0f, max_w > 0 ? max_w / view.size.x : 1.0f, max_h / view.size.y});
  return {view.size.x * scale, view.size.y * scale};
}

}  // namespace

PictureState paint_picture(Context& ctx, ImDrawList* list, std::string_view uri, const ImRect& rect, ImU32 tint,
                           float rounding, std::string_view alt_text) {
  const PictureView view = ctx.pictures().get(ctx.textures(), uri, pixels_for(rect.GetSize()));
  if (view.state == PictureState::Ready) {
    list->AddImageRounded(view.texture, rect.Min, rect.Max, {0, 0}, {1, 1}, tint, rounding);
  } else if (view.state == PictureState::Failed) {
    paint_failure(ctx, list, rect, alt_text, rounding);
  }
  return view.state;
}

Response picture(Context& ctx, std::string_view uri, const PictureOptions& options) {
  // The first look starts loading; the size of a raster picture is known
  // only once it is ready, and an SVG is rasterised where it is painted.
  const PictureView view = ctx.pictures().get(ctx.textures(), uri, {0, 0});
  const ImRect rect = allocate(ctx, place_size(ctx, view, options));
  Response r = sense_hover(ctx, rect);
  if (r.visible) {
    const PictureState painted =
        paint_picture(ctx, ImGui::GetWindowDrawList(), uri, rect, options.tint, options.rounding, options.alt_text);
    // It failed where it was painted: the next frame gives it the failure's
    // place. One still loading there asks for a frame when it is done.
    if (painted == PictureState::Failed && view.state != PictureState::Failed) ctx.request_repaint();
  }
  hover_tooltip(ctx, r, options.hover_text);
  return r;
}

}  // namespace ui
