/*
 * Runs one frame: the Ctrl shortcuts, then the theme, font and size settings, the Markdown step
 * and the folder scan, and only then the layout, so every command and setting change of the frame
 * is drawn in that same frame. The layout builds the top bar, the shown side panels and the
 * central area, then the settings window, and ends with the close handling. The side panel options
 * come from shared functions so their ids and widths stay the same wherever they are asked for.
 */
#include "app/frame_update.hpp"

#include <array>
#include <optional>
#include <vector>

#include "ui/layout.hpp"
#include "ui/scroll_area.hpp"
#include "ui/separator.hpp"
#include "labels/labels.hpp"
#include "theme/palette.hpp"
#include "documents/document_commands.hpp"
#include "documents/editing.hpp"
#include "documents/text_edits.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"
#include "widgets/theme_style.hpp"
#include "panels/editor_column.hpp"
#include "panels/file_panel.hpp"
#include "panels/format_toolbar.hpp"
#include "panels/outline_panel.hpp"
#include "panels/preview_panel.hpp"
#include "panels/settings_window.hpp"
#include "panels/shortcuts.hpp"
#include "app/close_handling.hpp"
#include "app/markdown_step.hpp"
#include "app/status_line.hpp"
#include "app/top_bar.hpp"

namespace ondrel {

namespace {

constexpr ui::Margin kSidePanelMargin{12, 8, 12, 8};
constexpr ui::Margin kTopBarMargin{16, 12, 9, 9};
constexpr ui::Margin kCentralMargin{8, 8, 8, 8};
constexpr ui::Margin kToolbarMargin{12, 12, 7, 7};
// What the central area keeps when the side panels do not all fit: the
// toolbar on two lines, an editor column and the status line (the default
// panels leave it 302 in the default window).
constexpr float kCentralMinWidth = 280;

// Builds the options of a resizable side panel filled with the palette's surface colour; `width`
// is where it starts, and `min` and `max` bound the user's resizing.
ui::SidePanelOptions side_panel(const char* id, ui::Side side, float width, float min, float max,
                                const Palette& palette) {
  ui::SidePanelOptions o;
  o.id = id;
  o.side = side;
  o.default_width = width;
  o.min_width = min;
  o.max_width = max;
  o.resizable = true;
  o.style = {kSidePanelMargin, to_imgui(palette.surface)};
  return o;
}

// Stacks the toolbar box, a 4-point gap, the editor's scroll area and, under a separator, the
// status row.
void central_area(App& app, ui::Context& ctx, const Labels& labels, const Palette& palette) {
  ui::begin_central_panel(ctx, kCentralId, {kCentralMargin, ctx.style().panel_fill});
  // Read before anything is placed, so the fill covers the whole inner rect and the widgets drawn
  // afterwards sit on top of it.
  ui::LayoutFrame* column = ui::current_region(ctx);
  // The central panel's inner region shows the document's background.
  ImGui::GetWindowDrawList()->AddRectFilled(column->rect.Min, column->rect.Max, to_imgui(palette.background));

  ui::begin_frame_box(ctx, ui::FrameStyle{to_imgui(palette.surface), 0, 0, 0, kToolbarMargin});
  ui::begin_region(ctx, {ui::Flow::LeftToRight, true, true, -1, -1});
  format_toolbar(ctx, palette, labels, app);
  ui::end_region(ctx);
  ui::end_frame_box(ctx);

  ui::add_space(ctx, 4);

  // The status row stays at the bottom; the editor's scroll area takes the rest.
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  // For example, with item spacing 4, separator spacing 6 and row height 20, reserved is 4 + 6 + 4
  // + 20 = 34, and 600 points available leave a 566-point scroll area; a window shorter than the
  // reserve gets 0, not a negative height.
  const float row_height = ctx.style().interact_size.y;
  const float reserved = spacing + ui::kSeparatorSpacing + spacing + row_height;
  const float scroll_height = std::max(0.0f, ui::available(ctx).y - reserved);
  ui::begin_scroll_area(ctx, "editor_scroll", {scroll_height, to_imgui(palette.background)});
  editor_column(ctx, app, labels);
  ui::end_scroll_area(ctx);

  ui::separator(ctx);

  // The status row's height is the row height reserved above, so it fits the room left under the
  // separator.
  ui::begin_region(ctx, {ui::Flow::LeftToRight, false, true, -1, row_height});
  status_line(ctx, app, labels, palette);
  ui::end_region(ctx);
  ui::end_central_panel(ctx);
}

}  // namespace

// The file and outline panels share their bounds: 224 to start, between 180 and 420; the preview
// on the right starts at 430, between 300 and 760.
ui::SidePanelOptions file_panel_options(const Palette& p) {
  return side_panel(kFilePanelId, ui::Side::Left, 224, 180, 420, p);
}
ui::SidePanelOptions outline_panel_options(const Palette& p) {
  return side_panel(kOutlinePanelId, ui::Side::Left, 224, 180, 420, p);
}
ui::SidePanelOptions preview_panel_options(const Palette& p) {
  return side_panel(kPreviewPanelId, ui::Side::Right, 430, 300, 760, p);
}

namespace {

void draw_shown_side_panels(App& app, ui::Context& ctx, const Palette& palette) {
  using Body = void (*)(ui::Context&, App&);
  const struct {
    bool shown;
    ui::SidePanelOptions options;
    Body body;
  } all[] = {{app.settings.show_file_panel, file_panel_options(palette), file_panel},
             {app.settings.show_outline_panel, outline_panel_options(palette), outline_panel},
             {app.settings.show_preview_panel, preview_panel_options(palette), preview_panel}};
  // Kept parallel to `bodies`, so the index the callback gets picks the body of that shown panel,
  // in file, outline, preview order.
  std::vector<ui::SidePanelOptions> shown;
  std::vector<Body> bodies;
  for (const auto& panel : all) {
    if (!panel.shown) continue;
    shown.push_back(panel.options);
    bodies.push_back(panel.body);
  }
  // In a narrow window the panels give up width before the editor does.
  ui::fit_side_panels(ctx, shown, kCentralMinWidth, kCentralMargin);
  ui::side_panels(ctx, shown, [&](std::size_t i) { bodies[i](ctx, app); });
}

// Bold and Italic wrap the selection in the shortcut's markers, with the placeholder in the
// current language.
void run_command(const Shortcut& shortcut, App& app, const Labels& labels) {
  switch (shortcut.command) {
    case Command::Open: open_with_dialog(app); break;
    case Command::Save: save_document(app); break;
    case Command::New: new_document(app); break;
    case Command::OpenSettings: app.settings_open = true; break;
    case Command::Bold:
    case Command::Italic: {
      const Wrapping& w = shortcut.wrapping;
      wrap_selection(app, w.before, w.after, labels[w.placeholder]);
      break;
    }
  }
}

void run_shortcuts(App& app, ui::Context& ctx, const Labels& labels) {
  // Consumed in one pass before any action runs: the open and save dialogs
  // block, and a key pressed twice before a frame acts once.
  std::array<bool, kShortcuts.size()> pressed{};
  // A count above zero means the combination was pressed at least once since the last frame.
  for (std::size_t i = 0; i < kShortcuts.size(); ++i) pressed[i] = ctx.input().consume_ctrl_key(kShortcuts[i].key) > 0;
  for (std::size_t i = 0; i < kShortcuts.size(); ++i) {
    if (pressed[i]) run_command(kShortcuts[i], app, labels);
  }
}

// A theme change restyles with the current size and records that size, so the size check below
// does not restyle again in the same frame; the fonts are refreshed every frame.
void apply_theme_font_and_size(App& app, ui::Context& ctx) {
  const Settings& s = app.settings;
  if (app.applied_theme != s.theme) {
    std::tie(app.palette, app.is_dark) = resolve_palette(s.theme);
    apply_style(ctx, app.palette, app.is_dark, s.font_size);
    app.applied_theme = s.theme;
    app.applied_font_size = s.font_size;
  }
  refresh_fonts(app, ctx);
  // A NaN on either side counts as a change, as the comparison says.
  if (!(s.font_size == app.applied_font_size)) {
    apply_style(ctx, app.palette, app.is_dark, s.font_size);
    app.applied_font_size = s.font_size;
  }
}

}  // namespace

void update(App& app, MarkdownStep& markdown, FolderScanner& folders, ui::Context& ctx) {
  const Labels& labels = labels_for(app.settings.language);
  run_shortcuts(app, ctx, labels);
  apply_theme_font_and_size(app, ctx);
  markdown_step(app, markdown, ctx);
  folder_scan_step(app, folders);
  // Copied after the theme step, so a theme changed in this frame is already drawn with its new
  // colours.
  const Palette palette = app.palette;

  ui::begin_top_panel(ctx, kTopBarId, {kTopBarMargin, to_imgui(palette.surface)});
  top_bar_row(ctx, palette, labels, app);
  ui::end_top_panel(ctx);
  // After the top bar, so a preview switched on there has its blocks before its panel is drawn.
  build_switched_on_preview(app, markdown, ctx);

  draw_shown_side_panels(app, ctx, palette);

  central_area(app, ctx, labels, palette);

  if (app.settings_open) settings_window(ctx, app);
  // Runs after every control of the frame has had its chance to change the document's state.
  handle_close(app, ctx);
}

}  // namespace ondrel
