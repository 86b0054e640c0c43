#include "ui/tooltip.hpp"

#include "ui/text.hpp"

namespace ui {

namespace {

struct HoverClock {
  double since = 0;
  int last_frame = -2;
};

// Tooltips wrap at this width rather than run across the window.
constexpr float kTooltipWrapWidth = 360;

}  // namespace

void show_tooltip(Context& ctx, std::string_view text) {
  ImGui::BeginTooltip();
  // A new tooltip is measured in a hidden frame first: draw the next one.
  if (ImGui::IsWindowAppearing()) ctx.request_repaint();
  const FontSpec& font = ctx.style().tooltip_font;
  ImFont* f = ctx.font(font);
  ctx.fonts().note_text(text);
  const ImVec2 size = f->CalcTextSizeA(f->FontSize, FLT_MAX, kTooltipWrapWidth, text.data(), text.data() + text.size());
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  ImGui::GetWindowDrawList()->AddText(f, f->FontSize, pos, ctx.style().text_color, text.data(),
                                      text.data() + text.size(), kTooltipWrapWidth);
  ImGui::Dummy(size);
  ImGui::EndTooltip();
}

void hover_tooltip(Context& ctx, const Response& item, std::string_view text) {
  if (text.empty() || item.id == 0) return;
  HoverClock& clock = ctx.widget_state<HoverClock>(item.id);
  if (!item.hovered) {
    clock.last_frame = -2;
    return;
  }
  // A rest starts in the first frame of hovering.
  if (clock.last_frame != ctx.frame_count() - 1 && clock.last_frame != ctx.frame_count()) clock.since = ctx.time();
  clock.last_frame = ctx.frame_count();
  const double waited = ctx.time() - clock.since;
  const double delay = ctx.style().tooltip_delay;
  if (waited + 1e-9 >= delay) {
    show_tooltip(ctx, text);
  } else {
    ctx.request_repaint_after(delay - waited);
  }
}

}  // namespace ui
