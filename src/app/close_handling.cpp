#include "app/close_handling.hpp"

#include "ui/layout.hpp"
#include "ui/popups.hpp"
#include "ui/text.hpp"
#include "labels/labels.hpp"
#include "documents/document_commands.hpp"
#include "widgets/color.hpp"
#include "widgets/icons.hpp"
#include "widgets/program_fonts.hpp"
#include "widgets/widgets.hpp"

namespace ondrel {

namespace {

constexpr const char* kModalId = "unsaved_changes";
constexpr float kContentWidth = 442.8f;

void unsaved_changes_modal(App& app, ui::Context& ctx) {
  const Palette& p = app.palette;
  const Labels& labels = labels_for(app.settings.language);
  ui::ModalOptions options;
  options.frame = {to_imgui(p.window), 1.0f, to_imgui(p.border), 12, ui::Margin::all(24),
                   ui::Shadow{{0, 12}, 36, 0, to_imgui(p.shadow)}};
  options.width = kContentWidth;
  options.backdrop = IM_COL32(0, 0, 0, 100);
  ui::begin_modal(ctx, kModalId, options);

  ui::begin_row(ctx);
  icon(ctx, Icon::CircleAlert, p.warning, 18);
  ui::add_space(ctx, 6);
  styled_label(ctx, labels[label::kUnsavedTitle], {kHarmonyBold, 16.0f}, p.text);
  ui::end_region(ctx);
  ui::add_space(ctx, 10);
  ui::wrapped_label(ctx, labels[label::kUnsavedText], {ui::kProportional, 13.0f}, to_imgui(p.text_secondary));
  ui::add_space(ctx, 18);

  ui::begin_row(ctx);
  if (primary_button(ctx, p, labels[label::kSaveAndQuit]).clicked) {
    save_document(app);
    // Only a save that cleared the unsaved state may end the program.
    if (!app.dirty) {
      app.close_dialog_open = false;
      ctx.send_close();
    }
  }
  if (secondary_button(ctx, p, std::nullopt, labels[label::kDiscardAndQuit], false).clicked) {
    app.dirty = false;
    app.close_dialog_open = false;
    ctx.send_close();
  }
  if (secondary_button(ctx, p, std::nullopt, labels[label::kKeepEditing], false).clicked) {
    app.close_dialog_open = false;
  }
  ui::end_region(ctx);

  if (ui::end_modal(ctx)) app.close_dialog_open = false;  // dismissal keeps editing
}

}  // namespace

void handle_close(App& app, ui::Context& ctx) {
  if (ctx.close_requested() && app.dirty) {
    ctx.cancel_close();
    app.close_dialog_open = true;
    ctx.request_repaint();
  }
  if (app.close_dialog_open) unsaved_changes_modal(app, ctx);
}

}  // namespace ondrel
