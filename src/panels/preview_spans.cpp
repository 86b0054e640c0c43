// Runs of inline text: plain, bold, italic and code labels, and links.
#include <string>

#include "ui/flow_text.hpp"
#include "ui/hyperlink.hpp"
#include "ui/layout.hpp"
#include "documents/links.hpp"
#include "documents/preview_metrics.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"
#include "panels/preview_spans.hpp"

namespace ondrel {

namespace {

ui::FontSpec run_font(const Span& span, float body_size) {
  if (span.code) return {ui::kMonospace, kInlineCodeScale * body_size, span.italic};
  return {span.bold ? kHarmonySemibold : ui::kProportional, body_size, span.italic};
}

}  // namespace

void render_spans(ui::Context& ctx, RunsView spans, float body_size, Color32 text_color, Color32 code_color) {
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span span = spans[i];
    if (span.link) {
      // A fixed id: which runs are drawn before this one varies as the
      // preview scrolls, and a click must find its link again on release.
      ImGui::PushID(static_cast<int>(i));
      const ImGuiID id = ImGui::GetID("link");
      ImGui::PopID();
      if (ui::hyperlink(ctx, span.text, *span.link, {ui::kProportional, body_size}, id).clicked)
        open_link(std::string(*span.link));
      continue;
    }
    ui::flow_label(ctx, span.text, run_font(span, body_size), to_imgui(span.code ? code_color : text_color));
  }
}

void paragraph_row(ui::Context& ctx, RunsView spans, float body_size, const Palette& palette) {
  render_spans(ctx, spans, body_size, palette.text, palette.accent);
}

void list_item_row(ui::Context& ctx, std::string_view marker, RunsView spans, float body_size, const Palette& palette) {
  ui::add_space(ctx, 2);
  ui::flow_label(ctx, marker, {kHarmonySemibold, body_size}, to_imgui(palette.accent));
  ui::add_space(ctx, 6);
  render_spans(ctx, spans, body_size, palette.text, palette.accent);
}

}  // namespace ondrel
