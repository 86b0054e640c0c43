#pragma once
// The text editor's insides, shared by its source files: the state kept
// under the widget id, and one frame's operations on it and the text.
#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/context.hpp"
#include "ui/text_editor.hpp"
#include "ui/text_layout.hpp"
#include "ui/text_undo.hpp"

namespace ui {

// What the layout was made for; any difference lays the text out again.
struct LayoutKey {
  float wrap_width = -1;
  float size = 0;
  float baked_size = 0;  // the stand-in font's size until the wanted one is baked
  int atlas_build = -1;  // glyph advances may change with every atlas build
  std::string family;
  bool operator==(const LayoutKey&) const = default;
};

struct TextEditorState {
  std::string seen;        // the text as the editor last saw it, unless the owner tells its edits
  bool copy_kept = false;  // `seen` holds the text
  bool synced = false;
  std::optional<std::uint64_t> seen_revision;  // the owner's count when it did
  TextLayout layout;
  LayoutKey key;
  GlyphWidths widths;

  std::size_t anchor = 0;
  std::size_t cursor = 0;
  // At a soft wrap the cursor shows at the end of the earlier line (after End).
  bool at_line_end = false;
  std::optional<float> preferred_x;  // kept over Up/Down/PageUp/PageDown
  bool focused = false;

  UndoHistory history;
  bool merge_open = false;  // typing may still join the latest undo entry

  double blink_start = 0;
  double blink_due = -1;
  bool dragging = false;
  bool drag_words = false;
  std::size_t word_start = 0, word_end = 0;  // the word a double-click chose
  bool scroll_to_cursor = false;
  float page_scroll = 0;  // asked for by PageUp/PageDown this frame
  std::string hint_noted;

  std::size_t memory_bytes() const;
};

// One frame's work on the state and the caller's text.
class EditorFrame {
 public:
  // Edits go through `text`; `counted`: its owner keeps books of it and
  // tells its own changes.
  EditorFrame(Context& ctx, TextEditorState& state, EditedText& text, bool counted)
      : ctx_(ctx), s_(state), owner_(&text), text_(text.text()), counted_(counted) {}
  // For positions only, in a text as it stands: it makes no edits.
  EditorFrame(Context& ctx, TextEditorState& state, std::string_view text) : ctx_(ctx), s_(state), text_(text) {}

  Context& ctx() { return ctx_; }
  TextEditorState& state() { return s_; }
  const TextEditorState& state() const { return s_; }
  std::string_view text() const { return text_; }
  const TextLayout& layout() const { return s_.layout; }
  bool changed() const { return changed_; }

  // Takes in a replacement the owner made since the last frame; true when
  // there was one. The state's widths must already be those of `key`.
  bool sync_outside_change(const LayoutKey& key);
  void lay_out(const LayoutKey& key);

  // --- positions (character indices) ---
  std::size_t char_count() const { return s_.layout.char_count(); }
  std::size_t left_of(std::size_t ch) const;   // a CR LF pair counts as one step
  std::size_t right_of(std::size_t ch) const;
  std::size_t word_left(std::size_t ch) const;
  std::size_t word_right(std::size_t ch) const;
  std::pair<std::size_t, std::size_t> word_at(std::size_t ch) const;
  // Visual line and x of a cursor position.
  std::pair<std::size_t, float> visual_pos(std::size_t ch, bool at_line_end) const;
  std::size_t selection_start() const { return std::min(s_.anchor, s_.cursor); }
  std::size_t selection_end() const { return std::max(s_.anchor, s_.cursor); }
  bool has_selection() const { return s_.anchor != s_.cursor; }
  std::string_view selected_bytes() const;

  // --- changes of the cursor ---
  void move_to(std::size_t ch, bool extend, bool at_line_end = false);
  void select(std::size_t anchor, std::size_t cursor);
  void touch();  // restarts the blink

  // --- edits (each one undoable) ---
  void type(char32_t c);
  void insert(std::string_view utf8, EditKind kind);  // replaces the selection
  void erase(std::size_t from, std::size_t to, EditKind kind);
  void erase_selection() { erase(selection_start(), selection_end(), EditKind::Other); }
  bool undo();
  bool redo();

 private:
  // Replaces bytes [a, b) by `with`, keeping the copy and the layout in step.
  void replace_bytes(std::size_t a, std::size_t b, std::string_view with);
  // Replaces characters [from, to) by `with` as one undoable edit.
  void edit(std::size_t from, std::size_t to, std::string_view with, EditKind kind);
  bool merge(std::size_t a, std::size_t b, const std::string& removed, std::string_view with, EditKind kind,
             std::size_t after);
  bool step_history(bool back);
  // The owner's change, as one edit; none when it cannot be told.
  std::optional<OutsideEdit> outside_edit();
  // Lays out the text again whole after a change nobody could tell.
  void take_untold_change(const LayoutKey& key);
  std::size_t normalized(std::size_t ch) const;  // never between CR and LF

  Context& ctx_;
  TextEditorState& s_;
  EditedText* owner_ = nullptr;
  std::string_view text_;  // the owner's, read again after each edit
  bool counted_ = false;
  bool changed_ = false;
};

// text_editor_keys.cpp: acts on this frame's keys and characters in the
// order they came, and takes from the input what it acted on.
void handle_keyboard(EditorFrame& f, float line_height, float view_height);
// text_editor_draw.cpp
struct EditorPlacement {
  ImRect rect;
  ImVec2 origin;  // top left of the first line
  float line_height = 0;
  float wrap_width = 0;
};
// Paints the visible lines only: fill, selection, text or hint, cursor.
void draw_editor(EditorFrame& f, const EditorPlacement& g, const ImFont* font, const TextEditorOptions& options,
                 bool show_cursor);

}  // namespace ui
