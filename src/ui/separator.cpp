#include "ui/separator.hpp"

#include "ui/layout.hpp"

namespace ui {

void separator(Context& ctx) {
  const ImRect strip = allocate(ctx, {available(ctx).x, kSeparatorSpacing});
  if (!ImGui::IsRectVisible(strip.Min, strip.Max)) return;
  const float y = strip.GetCenter().y;
  ImGui::GetWindowDrawList()->AddLine({strip.Min.x, y}, {strip.Max.x, y}, ctx.style().separator_color, 1.0f);
}

}  // namespace ui
