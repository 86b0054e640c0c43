/*
 * Lays out the top bar's row: on the left the program's name, the New, Open and Save buttons and
 * the three panel switches; on the right, in a right-to-left run, settings, the export menu, the
 * saved state and the word count. The panel switches flip settings through pointers to members and
 * store the settings at once. The word count lives in the toolkit's per-widget state across frames
 * and follows the document's edits rather than recounting every frame.
 */
#include "app/top_bar.hpp"

#include "ui/layout.hpp"
#include "ui/popups.hpp"
#include "ui/separator.hpp"
#include "documents/document_commands.hpp"
#include "documents/exports.hpp"
#include "documents/word_count.hpp"
#include "widgets/color.hpp"
#include "widgets/icons.hpp"
#include "widgets/persist.hpp"
#include "widgets/program_fonts.hpp"
#include "widgets/theme_widgets.hpp"
#include "widgets/widgets.hpp"

namespace ondrel {

namespace {

constexpr float kRowHeight = 38;
const ImVec2 kSpacing{6, -1};

// A line across the row at the run's current position, taking no room.
void separator(ui::Context& ctx, const Palette& palette, float inset) {
  const ui::LayoutFrame* run = ui::current_region(ctx);
  const float x = ui::snap_edge(run->cursor.x);  // one whole pixel column
  // The line runs from `inset` below the row's top to `inset` above the bottom of its line height:
  // with a line height of 38 and an inset of 10, it goes from 10 to 28, 18 pixels long.
  const float top = run->rect.Min.y + inset, bottom = run->rect.Min.y + run->line_height - inset;
  ImGui::GetWindowDrawList()->AddRectFilled({x, top}, {x + 1, bottom}, to_imgui(palette.border));
}

// One function serves all three switches through the pointer to a Settings member; the button
// shows the flag's current state, and a click flips it and stores the settings straight away.
void panel_switch(ui::Context& ctx, const Palette& palette, App& app, Icon kind, std::string_view tooltip,
                  bool Settings::*flag) {
  if (toggle_icon_button(ctx, palette, kind, tooltip, app.settings.*flag).clicked) {
    app.settings.*flag = !(app.settings.*flag);
    persist_settings(app.settings, ctx);
  }
}

void export_menu(ui::Context& ctx, const Palette& palette, const Labels& labels, App& app,
                 const ui::Response& anchor) {
  ui::PopupMenuOptions options;
  options.frame = {to_imgui(palette.window), 1.0f, to_imgui(palette.border), 8, ui::Margin::all(6),
                   ui::Shadow{{0, 6}, 20, 0, to_imgui(palette.shadow)}};
  // Returns false while the menu is closed, so neither item is drawn and the menu is not ended.
  if (!ui::begin_popup_menu(ctx, "export_menu", anchor, options)) return;
  if (popup_item(ctx, palette, Icon::FileDown, labels[label::kExportHtml])) export_html(app);
  if (popup_item(ctx, palette, Icon::FileText, labels[label::kExportMarkdown])) export_markdown(app);
  ui::end_popup_menu(ctx);
}

void right_run(ui::Context& ctx, const Palette& palette, const Labels& labels, App& app) {
  // Right to left: the first item placed, the settings button, ends up rightmost, and the word
  // count placed last is leftmost.
  ui::begin_region(ctx, {ui::Flow::RightToLeft, false, true, -1, -1, 0, kSpacing});
  if (icon_button(ctx, Icon::SettingsIcon, 19, palette.text_secondary, palette.text, labels[label::kSettings])
          .clicked) {
    app.settings_open = true;
  }
  ui::add_space(ctx, 6);
  const ui::Response exporter =
      icon_button(ctx, Icon::FileDown, 19, palette.text_secondary, palette.text, labels[label::kExport]);
  export_menu(ctx, palette, labels, app, exporter);
  ui::add_space(ctx, 6);
  separator(ctx, palette, 10);
  ui::add_space(ctx, 8);
  if (app.dirty) {
    styled_label(ctx, labels[label::kUnsaved], {kHarmonyMedium, 12.5f}, palette.warning);
  } else {
    styled_label(ctx, labels[label::kSaved], {ui::kProportional, 12.5f}, palette.text_muted);
  }
  ui::add_space(ctx, 10);
  // Followed through the document's edits; counted whole when it was replaced.
  struct Counted {
    DocumentFollower follower;
    WordTally tally;
  };
  // The state is kept under this id from frame to frame, so the follower remembers the revision it
  // last counted.
  Counted& counted = ctx.widget_state<Counted>(ImGui::GetID("word_count"));
  const DocumentFollower::Change change = counted.follower.catch_up(app.document);
  // An edit updates the tally from the changed bytes alone; a change with no edit, a replaced
  // document, recounts the whole text; no change keeps the tally.
  if (change.edit) {
    counted.tally.update(app.document.text(), *change.edit);
  } else if (change.any) {
    counted.tally.reset(app.document.text());
  }
  styled_label(ctx, word_count_text(counted.tally.words(), app.settings.language), {kHarmonyMedium, 12.5f},
               palette.text_secondary);
  ui::end_region(ctx);
}

}  // namespace

void top_bar(ui::Context& ctx, const Palette& palette, const Labels& labels, App& app) {
  icon(ctx, Icon::SquarePen, palette.accent, 21);
  ui::add_space(ctx, 2);
  styled_label(ctx, "Ondrel", {kHarmonyBold, 15.5f}, palette.text);
  ui::add_space(ctx, 14);
  // These buttons pass false, so they are never drawn as switched on.
  if (toggle_icon_button(ctx, palette, Icon::FilePlus, labels[label::kNew], false).clicked) new_document(app);
  if (toggle_icon_button(ctx, palette, Icon::FolderOpen, labels[label::kOpen], false).clicked) open_with_dialog(app);
  if (toggle_icon_button(ctx, palette, Icon::Save, labels[label::kSave], false).clicked) save_document(app);
  ui::add_space(ctx, 8);
  separator(ctx, palette, 8);
  ui::add_space(ctx, 8);
  panel_switch(ctx, palette, app, Icon::PanelLeft, labels[label::kFileTree], &Settings::show_file_panel);
  panel_switch(ctx, palette, app, Icon::List, labels[label::kOutline], &Settings::show_outline_panel);
  panel_switch(ctx, palette, app, Icon::PanelRight, labels[label::kPreview], &Settings::show_preview_panel);
  right_run(ctx, palette, labels, app);
}

void top_bar_row(ui::Context& ctx, const Palette& palette, const Labels& labels, App& app) {
  ui::begin_region(ctx, {ui::Flow::LeftToRight, false, true, -1, kRowHeight, 0, kSpacing});
  top_bar(ctx, palette, labels, app);
  ui::end_region(ctx);
}

}  // namespace ondrel
