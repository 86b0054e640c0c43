/*
 * Draws the formatting toolbar from one fixed table of buttons. Each entry names its icon, its
 * tooltip label and one of three operations. `format_toolbar` draws the entries in table order,
 * hands a clicked one to `run`, and then gives the keyboard back to the editor.
 */
#include "panels/format_toolbar.hpp"

#include <array>
#include <string_view>

#include "ui/layout.hpp"
#include "documents/editing.hpp"
#include "widgets/icons.hpp"
#include "widgets/widgets.hpp"
#include "panels/shortcuts.hpp"

namespace ondrel {

namespace {

// How a click changes the text: a line prefix toggled, the selection wrapped, or text inserted at
// the cursor.
enum class Operation : std::uint8_t { LinePrefix, Wrap, Insert };

struct ToolbarButton {
  Icon icon;
  std::size_t tooltip;       // label entry
  Operation operation;
  std::string_view marker;   // the prefix, the text before, or the inserted text
  std::string_view after;    // Wrap only
  std::size_t text_label;    // Wrap: the placeholder; Insert: the text, when `marker` is empty
  bool group_ends = false;   // a wider gap follows
};

// Stands in the label field of entries that never read it; it is still a real index into the
// labels.
constexpr std::size_t kNone = 0;

// Bold and Italic wrap as their shortcuts do, under the shortcut's meaning.
constexpr ToolbarButton wrap_as(Icon icon, Command command) {
  const Shortcut& s = shortcut_for(command);
  return {icon, s.meaning, Operation::Wrap, s.wrapping.before, s.wrapping.after, s.wrapping.placeholder};
}

// The 14 in the type must match the entries: an extra entry fails to compile, and a missing one
// would become a zeroed button.
constexpr std::array<ToolbarButton, 14> kButtons{{
    {Icon::Heading1, label::kHeading1, Operation::LinePrefix, "# ", {}, kNone},
    {Icon::Heading2, label::kHeading2, Operation::LinePrefix, "## ", {}, kNone},
    {Icon::Heading3, label::kHeading3, Operation::LinePrefix, "### ", {}, kNone, true},
    wrap_as(Icon::Bold, Command::Bold),
    wrap_as(Icon::Italic, Command::Italic),
    {Icon::Strikethrough, label::kStrikethroughTip, Operation::Wrap, "~~", "~~", label::kStrikethrough},
    {Icon::Code, label::kInlineCodeTip, Operation::Wrap, "`", "`", label::kCode, true},
    {Icon::List, label::kBulletList, Operation::LinePrefix, "- ", {}, kNone},
    {Icon::ListOrdered, label::kNumberedList, Operation::LinePrefix, "1. ", {}, kNone},
    {Icon::Quote, label::kBlockquote, Operation::LinePrefix, "> ", {}, kNone, true},
    {Icon::Link, label::kLink, Operation::Wrap, "[", "](https://)", label::kLinkText},
    {Icon::Image, label::kImage, Operation::Wrap, "![", "](image.png)", label::kAltText},
    {Icon::Table, label::kTable, Operation::Insert, {}, {}, label::kTableSnippet},
    {Icon::SeparatorHorizontal, label::kDivider, Operation::Insert, "\n---\n", {}, kNone},
}};

void run(const ToolbarButton& button, const Labels& labels, App& app) {
  switch (button.operation) {
    case Operation::LinePrefix: toggle_line_prefix(app, button.marker); break;
    case Operation::Wrap: wrap_selection(app, button.marker, button.after, labels[button.text_label]); break;
    case Operation::Insert:
      // With an empty marker the text is a label, so the table snippet follows the interface
      // language; the divider inserts its marker.
      insert_at_cursor(app, button.marker.empty() ? labels[button.text_label] : button.marker);
      break;
  }
}

}  // namespace

void format_toolbar(ui::Context& ctx, const Palette& palette, const Labels& labels, App& app) {
  // Without a current region the spacing is left as it is.
  if (ui::LayoutFrame* row = ui::current_region(ctx)) row->spacing = {2, 2};
  for (const ToolbarButton& button : kButtons) {
    if (toggle_icon_button(ctx, palette, button.icon, labels[button.tooltip], false).clicked) {
      run(button, labels, app);
      // The next key goes into the text, as after Ctrl+B.
      app.editor_takes_keyboard = true;
    }
    // The wider gap comes after the button that closes a group.
    if (button.group_ends) ui::add_space(ctx, 6);
  }
}

}  // namespace ondrel
