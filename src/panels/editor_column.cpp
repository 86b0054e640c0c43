#include "panels/editor_column.hpp"

#include <algorithm>

#include "ui/layout.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text_editor.hpp"
#include "documents/text_edits.hpp"
#include "widgets/color.hpp"
#include "widgets/theme_style.hpp"
#include "panels/editor_geometry.hpp"

namespace ondrel {

namespace {

constexpr float kTextMargin = 4;

// The document as the editor edits it: its edits go into the log as the
// editor's own, and what the commands changed reaches it with the bytes
// they removed, for its undo history.
class EditedDocument final : public ui::EditedText {
 public:
  explicit EditedDocument(App& app) : app_(app) {}
  std::string_view text() const override { return app_.document.text(); }
  std::uint64_t revision() const override { return app_.document.revision(); }
  void splice(std::size_t at, std::size_t removed, std::string_view inserted) override {
    splice_document(app_, at, removed, inserted, SplicedBy::Editor);
  }
  std::optional<ui::OutsideEdit> take_edit_since(std::uint64_t seen) override {
    DocumentFollower follower;
    follower.saw(seen);
    DocumentFollower::Change change = follower.catch_up_taking_removed(app_.document);
    if (!change.edit) return std::nullopt;
    return ui::OutsideEdit{change.edit->at, std::move(change.removed), change.edit->inserted};
  }

 private:
  App& app_;
};

void editor_body(ui::Context& ctx, App& app, const Labels& labels, const EditorGeometry& geometry) {
  ui::add_space(ctx, geometry.space);
  ui::RegionOptions column;
  column.flow = ui::Flow::TopDown;
  column.center_cross = false;
  column.width = geometry.column;
  column.min_width = geometry.column;
  ui::begin_region(ctx, column);

  ui::TextEditorOptions options;
  // A hand-edited body size outside 6..72 is clamped here, not in the file.
  options.font = {ui::kProportional, usable_body_size(app.settings.font_size)};
  options.hint = labels[label::kStartWriting];
  options.fill = to_imgui(app.palette.background);
  // In a column narrower than the area the text keeps clear of the bar
  // that floats over the area's right edge; the margin beside the column
  // counts towards that.
  const float right = std::max(kTextMargin, ui::bar_clearance(ctx) - geometry.margin);
  options.margin = {kTextMargin, right, 2, 2};
  options.width = -1;
  options.min_rows = 1;
  options.claim_below = true;
  options.new_history = app.editor_history_reset;
  if (app.editor_takes_selection && app.selection) {
    options.select = ui::CursorRange{app.selection->start, app.selection->end};
  }
  options.focus = app.editor_takes_keyboard;
  app.editor_history_reset = app.editor_takes_selection = app.editor_takes_keyboard = false;
  EditedDocument document(app);
  const ui::TextEditorResponse response = ui::text_editor(ctx, kEditorId, document, options);
  ui::end_region(ctx);

  if (response.cursor_range) {
    const auto [anchor, cursor] = *response.cursor_range;
    app.selection = Selection{std::min(anchor, cursor), std::max(anchor, cursor)};
  }
}

}  // namespace

void editor_column(ui::Context& ctx, App& app, const Labels& labels) {
  const EditorGeometry geometry = editor_geometry(ui::available(ctx).x);
  ui::begin_row(ctx);
  editor_body(ctx, app, labels, geometry);
  ui::end_region(ctx);
}

}  // namespace ondrel
