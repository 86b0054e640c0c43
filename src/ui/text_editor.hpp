#pragma once
// A multi-line text editor over a UTF-8 std::string, edited in place: soft
// wrap at its width, cursor and selection in character indices, keyboard and
// mouse selection, the system clipboard, undo with typing grouped into words.
//
// It takes typed characters as full code points from the context's input
// (never the toolkit's 16-bit queue) and changes no byte the user did not
// edit: line ends stay as they are, characters above U+FFFF stay intact and
// draw with the faces' own glyphs (ui/text_glyphs.hpp).
//
// The text may be changed by its owner between frames. An owner that keeps
// books of its text passes it as an `EditedText`: the editor makes every
// edit through it, looks for the owner's changes only when its count moved,
// and is told what they were. Of a plain string the editor keeps a copy as
// it last saw it, and a difference is taken as one replacement of the
// differing middle. The cursor keeps its character positions (clamped)
// unless the owner hands it a selection, the layout is redone only for the
// paragraphs touched, and the owner's change joins the undo history, so undo
// steps back over it too instead of applying stale edits, unless the owner
// asks for a new history. The layout is kept until the text, the width or
// the font changes; only the visible lines are drawn.
#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/context.hpp"
#include "ui/layout.hpp"
#include "ui/text_undo.hpp"

namespace ui {

// The owner's change of the text since a count of its changes: the bytes
// `removed` at `at` gave way to `inserted` bytes, which the text now holds.
struct OutsideEdit {
  std::size_t at = 0;
  std::string removed;
  std::size_t inserted = 0;
};

// A text whose owner keeps books of it: read through a view, changed only
// through `splice`, every change counted.
class EditedText {
 public:
  virtual std::string_view text() const = 0;
  virtual std::uint64_t revision() const = 0;
  // Bytes [at, at + removed) give way to `inserted`, exactly so; bumps the count.
  virtual void splice(std::size_t at, std::size_t removed, std::string_view inserted) = 0;
  // The owner's own changes since count `seen`, as one edit, asked for once;
  // none when its books cannot tell, and then the text is taken whole, with
  // no undo step back over it.
  virtual std::optional<OutsideEdit> take_edit_since(std::uint64_t seen) = 0;

 protected:
  ~EditedText() = default;
};

struct TextEditorOptions {
  FontSpec font;
  ImU32 text_color = 0;  // 0: the style's text colour
  std::string_view hint;  // shown in the style's weak colour while the text is empty
  ImU32 fill = 0;         // background; 0: none
  Margin margin{4, 4, 2, 2};
  float width = -1;  // -1: all the width available
  int min_rows = 1;  // otherwise as tall as the text
  // For the frame in which the owner asks: its replacement of the text is no
  // edit to take back, so the undo history starts anew with it.
  bool new_history = false;
  // For the frame in which the owner asks: the selection (anchor, cursor)
  // moves here, clamped to the text, as if the user had made it.
  std::optional<CursorRange> select;
  // For the frame in which the owner asks: the editor takes the keyboard,
  // also from the click elsewhere (a button) that this frame brought.
  bool focus = false;
  // A press in the window's empty part below the editor (as wide as the
  // editor) gives it the keyboard with the cursor at the end.
  bool claim_below = false;
};

struct TextEditorResponse {
  ImRect rect;
  bool changed = false;  // the user edited the text in this frame
  bool has_focus = false;
  bool gained_focus = false;
  bool lost_focus = false;
  bool hovered = false;
  // While focused: the selection (anchor, cursor), character indices.
  std::optional<CursorRange> cursor_range;
};

// `id` names the editor within the current window; its state (cursor,
// selection, undo history, layout) is kept under it between frames.
TextEditorResponse text_editor(Context& ctx, const char* id, EditedText& text, const TextEditorOptions& options);
// A plain string, which the editor changes itself and keeps a copy of.
TextEditorResponse text_editor(Context& ctx, const char* id, std::string& text, const TextEditorOptions& options);

// What the editor of `id` in the current window keeps between frames, in bytes.
std::size_t text_editor_memory(Context& ctx, const char* id);

}  // namespace ui
