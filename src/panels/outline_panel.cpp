/*
 * Draws the outline side panel: a titled, scrolling column with one clickable row per heading,
 * indented and sized by its level. outline_panel opens the header, then wraps outline_body in a
 * scroll area. outline_body either shows an empty state, or lays out only the rows inside the
 * window's clip rectangle and reserves the rest as blank space. A click on a row writes a JumpTo
 * status that carries the heading's title.
 */
#include "panels/outline_panel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/layout.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"
#include "widgets/widgets.hpp"
#include "panels/panel_header.hpp"

namespace ondrel {

namespace {

constexpr float kRowHeight = 30;

// Levels 0 and 1 share the largest semibold size; level 3 and deeper use the plain proportional
// font.
ui::FontSpec entry_font(unsigned level) {
  if (level <= 1) return {kHarmonySemibold, 13.5f};
  if (level == 2) return {kHarmonySemibold, 13.0f};
  return {ui::kProportional, 12.5f};
}

void outline_row(ui::Context& ctx, const OutlineEntry& entry, StatusMessage& status, const Palette& palette) {
  const ui::FontSpec font = entry_font(entry.level);
  const ImRect row = ui::allocate(ctx, {ui::available(ctx).x, kRowHeight});
  // The id "row" is unique per row only because outline_body pushes the row index before each
  // call.
  const ui::Response r = ui::sense_click(ctx, row, ImGui::GetID("row"));
  if (r.visible) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (r.hovered) list->AddRectFilled(row.Min, row.Max, to_imgui(palette.hover), 6);
    // The text is centred vertically: for a level-1 entry with its 13.5-point font, it starts 6.75
    // points above the row's middle.
    const ImVec2 at{row.Min.x + outline_indent(entry.level), row.GetCenter().y - font.size * 0.5f};
    ui::paint_text(ctx, list, at, entry.title, font, to_imgui(r.hovered ? palette.text : palette.text_secondary));
  }
  // The title is copied into the status, so the status does not depend on the outline's storage.
  if (r.clicked) status = StatusMessage{StatusMessage::JumpTo, std::string(entry.title.view())};
}

}  // namespace

// Levels 0 and 1 start 6 points in, and each deeper level adds 13: level 3 starts at 32.
float outline_indent(unsigned level) { return static_cast<float>(std::max(level, 1u) - 1) * 13.0f + 6.0f; }

void outline_panel(ui::Context& ctx, App& app) {
  const Labels& labels = labels_for(app.settings.language);
  outline_panel_header(ctx, app.palette, labels);
  ui::add_space(ctx, 8);
  ui::begin_scroll_area(ctx, "outline_scroll", {-1, to_imgui(app.palette.surface)});
  outline_body(ctx, app.outline, app.status, app.palette, labels);
  ui::end_scroll_area(ctx);
}

void outline_panel_header(ui::Context& ctx, const Palette& palette, const Labels& labels) {
  panel_title_row(ctx, palette, Icon::List, labels[label::kOutlineTitle]);
}

void outline_body(ui::Context& ctx, const std::vector<OutlineEntry>& outline, StatusMessage& status,
                  const Palette& palette, const Labels& labels) {
  ui::begin_region(ctx, {ui::Flow::TopDown, false, false, -1, -1});
  if (outline.empty()) {
    empty_state(ctx, palette, Icon::List, labels[label::kNoHeadings], labels[label::kNoHeadingsHint]);
    // The region opened above must be closed on this early return as well.
    ui::end_region(ctx);
    return;
  }
  // Rows above and below the visible part only take their room, in one go:
  // a document of thousands of headings costs what its visible rows cost.
  const ui::LayoutFrame& column = *ui::current_region(ctx);
  const float pitch = kRowHeight + column.spacing.y;
  const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
  const std::size_t count = outline.size();
  const auto rows_before = [&](float y) {
    return static_cast<std::size_t>(std::clamp(std::floor((y - column.rect.Min.y) / pitch), 0.0f,
                                               static_cast<float>(count)));
  };
  // With a spacing of 4 the pitch is 34; with the column top at 100 and the clip at 200 to 500,
  // rows_before gives 2 and 11, so rows 2 to 11 are drawn.
  const std::size_t first = rows_before(clip.Min.y);
  // rows_before is clamped to 0..count, so first never exceeds count, last is at least first, and
  // count - last below cannot wrap.
  const std::size_t last = std::max(first, std::min(count, rows_before(clip.Max.y) + 1));
  const auto skip = [&](std::size_t rows) {
    // One spacing less than the rows would take, since the region adds its spacing after this item
    // as well, making the gap exactly rows times pitch.
    if (rows > 0) ui::allocate(ctx, {0, static_cast<float>(rows) * pitch - column.spacing.y});
  };
  skip(first);
  for (std::size_t i = first; i < last; ++i) {
    ImGui::PushID(static_cast<int>(i));
    outline_row(ctx, outline[i], status, palette);
    ImGui::PopID();
  }
  skip(count - last);
  ui::end_region(ctx);
}

}  // namespace ondrel
