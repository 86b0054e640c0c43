// The text editor's keyboard: motions, edits, clipboard and undo.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "text/line_endings.hpp"
#include "text/utf8.hpp"
#include "ui/text_editor_state.hpp"

namespace ui {

namespace {

// Ctrl+arrow always moves by word from the cursor, even with a selection.
void step_horizontal(EditorFrame& f, bool forward, bool by_word, bool extend) {
  const std::size_t cursor = f.state().cursor;
  // Without Shift an arrow first collapses a selection to its side.
  if (!extend && !by_word && f.has_selection()) {
    f.move_to(forward ? f.selection_end() : f.selection_start(), false);
    return;
  }
  const std::size_t to = by_word ? (forward ? f.word_right(cursor) : f.word_left(cursor))
                                 : (forward ? f.right_of(cursor) : f.left_of(cursor));
  f.move_to(to, extend);
}

// preferred_x keeps the column across runs of vertical moves, so passing a short line does not
// pull later lines left. It is set after move_to, which clears it.
void step_vertical(EditorFrame& f, long lines, bool extend) {
  TextEditorState& s = f.state();
  const TextLayout& layout = f.layout();
  const auto [line, x] = f.visual_pos(s.cursor, s.at_line_end);
  const float want = s.preferred_x.value_or(x);
  const long target = static_cast<long>(line) + lines;
  // Moving above the first line or below the last goes to the text's start or end.
  if (target < 0) {
    f.move_to(0, extend);
  } else if (target >= static_cast<long>(layout.line_count())) {
    f.move_to(f.char_count(), extend);
  } else {
    bool soft_end = false;
    // soft_end reports a hit at a soft-wrap end, so the cursor stays on the target line instead of
    // jumping to the next.
    const std::size_t ch = layout.char_at_x(f.text(), s.widths, static_cast<std::size_t>(target), want, &soft_end);
    f.move_to(ch, extend, soft_end);
  }
  s.preferred_x = want;
}

// Works on visual lines, so with wrapping Home and End reach the edges of the shown line.
void line_edge(EditorFrame& f, bool end, bool extend) {
  const TextLayout& layout = f.layout();
  const std::size_t line = f.visual_pos(f.state().cursor, f.state().at_line_end).first;
  if (!end) return f.move_to(layout.line(line).ch, extend);
  // Only an End on a line that continues by soft wrap sets at_line_end. The last line and
  // hard-broken lines leave it false.
  const bool soft = line + 1 < layout.line_count() && !layout.ends_hard(f.text(), line);
  f.move_to(layout.content_end(f.text(), line).second, extend, soft);
}

void copy(EditorFrame& f) {
  // Copied into a std::string for the NUL-terminated C string the clipboard call needs.
  if (f.has_selection()) ImGui::SetClipboardText(std::string(f.selected_bytes()).c_str());
}

void cut(EditorFrame& f) {
  copy(f);
  f.erase_selection();
}

void paste(EditorFrame& f) {
  const char* clip = ImGui::GetClipboardText();
  // Clipboard text is sanitized before insertion and never merges with typing.
  if (clip != nullptr && *clip != '\0') f.insert(ondrel::utf8::sanitize(clip), EditKind::Other);
}

// Ctrl+Backspace removes to the previous word start as kind Other, so it stands alone in the
// history. A plain Backspace may merge.
void erase_back(EditorFrame& f, bool by_word) {
  const std::size_t cursor = f.state().cursor;
  if (f.has_selection()) f.erase_selection();
  else if (by_word) f.erase(f.word_left(cursor), cursor, EditKind::Other);
  else f.erase(f.left_of(cursor), cursor, EditKind::Backspace);
}

void erase_forward(EditorFrame& f, bool by_word) {
  const std::size_t cursor = f.state().cursor;
  if (f.has_selection()) f.erase_selection();
  else if (by_word) f.erase(cursor, f.word_right(cursor), EditKind::Other);
  else f.erase(cursor, f.right_of(cursor), EditKind::Delete);
}

// Motions and deletions; true when the editor acted on the key.
bool handle_editing_key(EditorFrame& f, const KeyPress& k, bool ctrl, bool shift, float line_height,
                        float view_height) {
  switch (k.key) {
    case GLFW_KEY_LEFT:
    case GLFW_KEY_RIGHT: step_horizontal(f, k.key == GLFW_KEY_RIGHT, ctrl, shift); return true;
    case GLFW_KEY_UP:
    case GLFW_KEY_DOWN:
      if (ctrl) return false;
      step_vertical(f, k.key == GLFW_KEY_DOWN ? 1 : -1, shift);
      return true;
    case GLFW_KEY_PAGE_UP:
    case GLFW_KEY_PAGE_DOWN: {
      if (ctrl) return false;
      const long page = std::max(1L, static_cast<long>(std::floor(view_height / line_height)) - 1);
      const long lines = k.key == GLFW_KEY_PAGE_DOWN ? page : -page;
      step_vertical(f, lines, shift);
      // Adds up over the frame's presses, so two PageDowns ask to scroll twice as far.
      f.state().page_scroll += static_cast<float>(lines) * line_height;
      return true;
    }
    case GLFW_KEY_HOME:
    case GLFW_KEY_END:
      if (ctrl) f.move_to(k.key == GLFW_KEY_END ? f.char_count() : 0, shift);
      else line_edge(f, k.key == GLFW_KEY_END, shift);
      return true;
    case GLFW_KEY_BACKSPACE: erase_back(f, ctrl); return true;
    case GLFW_KEY_DELETE:
      // Shift+Delete cuts. Ctrl+Shift+Delete erases a word.
      if (shift && !ctrl) cut(f);
      else erase_forward(f, ctrl);
      return true;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
      if (ctrl) return false;
      // A CR LF or CR file stays one: no other break among its lines.
      f.insert(ondrel::text::line_ending_of(f.text()), EditKind::Other);
      return true;
    default: return false;
  }
}

// The clipboard, undo and select-all; true when the editor acted on the key.
bool handle_command_key(EditorFrame& f, const KeyPress& k, bool ctrl, bool shift) {
  // Ctrl+Insert copies and Shift+Insert pastes. Any other modifiers leave the key to others.
  if (k.key == GLFW_KEY_INSERT) {
    if (ctrl && !shift) copy(f);
    else if (shift && !ctrl) paste(f);
    else return false;
    return true;
  }
  if (!ctrl) return false;
  // Letters as the layout labels them, like the program's own shortcuts.
  switch (k.labelled()) {
    case GLFW_KEY_A: f.select(0, f.char_count()); return true;
    case GLFW_KEY_C: copy(f); return true;
    case GLFW_KEY_X: cut(f); return true;
    case GLFW_KEY_V: paste(f); return true;
    case GLFW_KEY_Z:
      // Ctrl+Shift+Z and Ctrl+Y both redo. Ctrl+Shift+Y is not taken.
      if (shift) f.redo();
      else f.undo();
      return true;
    case GLFW_KEY_Y:
      if (shift) return false;
      f.redo();
      return true;
    default: return false;
  }
}

// True when the editor acted on the key (it is then taken from the input).
bool handle_key(EditorFrame& f, const KeyPress& k, float line_height, float view_height) {
  // Keys held with Alt or Super are left to others.
  if ((k.mods & (kModAlt | kModSuper)) != 0) return false;
  const bool ctrl = (k.mods & kModCtrl) != 0;
  const bool shift = (k.mods & kModShift) != 0;
  // Editing keys are tried first. The command keys are asked only when those did not act.
  return handle_editing_key(f, k, ctrl, shift, line_height, view_height) || handle_command_key(f, k, ctrl, shift);
}

}  // namespace

// Characters and keys run in the order they came: each key carries how many characters came before
// it. Example: chars "ab" and one key with chars_before 1 give 'a', then the key, then 'b'. All
// characters are consumed, and only the unhandled keys remain, with chars_before reset to 0, since
// no characters are left.
void handle_keyboard(EditorFrame& f, float line_height, float view_height) {
  FrameInput& in = f.ctx().input();
  std::vector<KeyPress> kept;
  std::size_t typed = 0;
  const auto type_until = [&](std::size_t n) {
    // The cap keeps a chars_before past the end from reading beyond the typed characters.
    for (n = std::min(n, in.chars.size()); typed < n; ++typed) f.type(in.chars[typed]);
  };
  for (const KeyPress& k : in.key_presses) {
    type_until(k.chars_before);
    if (!handle_key(f, k, line_height, view_height)) kept.push_back(k);
  }
  type_until(in.chars.size());
  in.chars.clear();
  for (KeyPress& k : kept) k.chars_before = 0;
  in.key_presses = std::move(kept);
}

}  // namespace ui
