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

// What the modal says for the close and for each command that would replace
// the unsaved text; the title and "Keep editing" are the same for all.
struct Wording {
  label::Id text, save, discard;
};
constexpr Wording kCloseWording{label::kUnsavedText, label::kSaveAndQuit, label::kDiscardAndQuit};
constexpr Wording kNewWording{label::kUnsavedNewText, label::kSaveAndNew, label::kDiscardAndNew};
constexpr Wording kOpenWording{label::kUnsavedOpenText, label::kSaveAndOpen, label::kDiscardAndOpen};

enum class Answer { None, Save, Discard, KeepEditing };

Answer unsaved_changes_modal(App& app, ui::Context& ctx, const Wording& wording) {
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
  ui::wrapped_label(ctx, labels[wording.text], {ui::kProportional, 13.0f}, to_imgui(p.text_secondary));
  ui::add_space(ctx, 18);

  Answer answer = Answer::None;
  ui::begin_row(ctx);
  if (primary_button(ctx, p, labels[wording.save]).clicked) answer = Answer::Save;
  if (secondary_button(ctx, p, std::nullopt, labels[wording.discard], false).clicked) answer = Answer::Discard;
  if (secondary_button(ctx, p, std::nullopt, labels[label::kKeepEditing], false).clicked) {
    answer = Answer::KeepEditing;
  }
  ui::end_region(ctx);

  if (ui::end_modal(ctx) && answer == Answer::None) answer = Answer::KeepEditing;  // dismissal keeps editing
  return answer;
}

void ask_before_close(App& app, ui::Context& ctx) {
  switch (unsaved_changes_modal(app, ctx, kCloseWording)) {
    case Answer::Save:
      save_document(app);
      // Only a save that cleared the unsaved state may end the program.
      if (!app.dirty) {
        app.close_dialog_open = false;
        ctx.send_close();
      }
      break;
    case Answer::Discard:
      app.dirty = false;
      app.close_dialog_open = false;
      ctx.send_close();
      break;
    case Answer::KeepEditing: app.close_dialog_open = false; break;
    case Answer::None: break;
  }
}

void ask_before_command(App& app, ui::Context& ctx) {
  const Wording& wording = app.pending_command->kind == PendingCommand::New ? kNewWording : kOpenWording;
  switch (unsaved_changes_modal(app, ctx, wording)) {
    case Answer::Save: save_then_run_pending(app); break;
    case Answer::Discard: discard_and_run_pending(app); break;
    case Answer::KeepEditing: app.pending_command.reset(); break;
    case Answer::None: return;
  }
  // The modal had the keyboard; once the document is replaced the editor takes it.
  if (!app.pending_command) app.editor_takes_keyboard = true;
}

}  // namespace

void handle_close(App& app, ui::Context& ctx) {
  if (ctx.close_requested() && app.dirty) {
    ctx.cancel_close();
    app.close_dialog_open = true;
    app.pending_command.reset();  // the close asks its own question
    ctx.request_repaint();
  }
  // Saved meanwhile (Ctrl+S acts while the modal is open): nothing to ask.
  if (app.pending_command && !app.dirty) {
    discard_and_run_pending(app);
    app.editor_takes_keyboard = true;
  }
  if (app.close_dialog_open) {
    ask_before_close(app, ctx);
  } else if (app.pending_command) {
    ask_before_command(app, ctx);
  }
}

}  // namespace ondrel
