#include "ui/text_editor.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ui/text_editor_state.hpp"

namespace ui {

namespace {

// The nearest character boundary to a point, on the line under it (lines
// above and below the text count as the first and the last).
std::pair<std::size_t, bool> hit(const EditorFrame& f, const EditorPlacement& g, ImVec2 point) {
  const TextLayout& layout = f.layout();
  const float line = std::floor((point.y - g.origin.y) / g.line_height);
  const auto i = static_cast<std::size_t>(std::clamp(line, 0.0f, static_cast<float>(layout.line_count() - 1)));
  bool soft_end = false;
  const std::size_t ch = layout.char_at_x(f.text(), f.state().widths, i, point.x - g.origin.x, &soft_end);
  return {ch, soft_end};
}

// `below`: the press landed under the text, which puts the cursor at its end.
void press(EditorFrame& f, const EditorPlacement& g, ImGuiID id, bool below) {
  TextEditorState& s = f.state();
  const ImGuiIO& io = ImGui::GetIO();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGui::SetActiveID(id, window);
  ImGui::FocusWindow(window);
  s.focused = true;
  s.dragging = true;
  s.drag_words = false;
  const auto [ch, soft_end] = hit(f, g, io.MousePos);
  if (below) {
    f.move_to(f.char_count(), io.KeyShift);
  } else if (io.MouseDoubleClicked[0]) {
    std::tie(s.word_start, s.word_end) = f.word_at(ch);
    s.drag_words = true;
    f.select(s.word_start, s.word_end);
  } else {
    f.move_to(ch, io.KeyShift, soft_end);
  }
  s.scroll_to_cursor = false;  // the pointer is on it already
}

void drag(EditorFrame& f, const EditorPlacement& g) {
  TextEditorState& s = f.state();
  const auto [ch, soft_end] = hit(f, g, ImGui::GetIO().MousePos);
  if (s.drag_words) {
    // A drag after a double-click selects whole words.
    const auto [a, b] = f.word_at(ch);
    if (ch < s.word_start) f.select(s.word_end, a);
    else if (ch >= s.word_end) f.select(s.word_start, b);
    else f.select(s.word_start, s.word_end);
  } else if (ch != s.cursor || soft_end != s.at_line_end) {
    f.move_to(ch, true, soft_end);
    s.scroll_to_cursor = false;
  }
}

// Dragging past the scroll area's edge scrolls it, faster further out.
void drag_scroll(Context& ctx, const EditorPlacement& g) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImRect view = window->InnerRect;
  const float y = ImGui::GetIO().MousePos.y;
  const float over = y < view.Min.y ? y - view.Min.y : (y > view.Max.y ? y - view.Max.y : 0.0f);
  if (over == 0.0f) return;
  const float scroll = window->Scroll.y;
  if ((over < 0 && scroll <= 0) || (over > 0 && scroll >= window->ScrollMax.y)) return;
  const float speed = std::clamp(std::abs(over) * 10.0f, g.line_height * 4.0f, g.line_height * 100.0f);
  const float step = std::copysign(speed * ImGui::GetIO().DeltaTime, over);
  ImGui::SetScrollY(window, std::clamp(scroll + step, 0.0f, window->ScrollMax.y));
  ctx.request_repaint();  // goes on while the pointer rests outside
}

// What the owner asked of this frame, after its replacement was taken in.
void take_owner_requests(EditorFrame& f, const TextEditorOptions& o, bool replaced, TextEditorResponse& r) {
  TextEditorState& s = f.state();
  if (o.new_history) {
    s.history.clear();
    s.merge_open = false;
  }
  if (o.focus) {
    // Before this frame's keys, which then reach the editor.
    r.gained_focus = !s.focused;
    s.focused = true;
    ImGui::FocusWindow(ImGui::GetCurrentWindow());
    f.touch();
  }
  if (!o.select) return;
  f.select(o.select->anchor, o.select->cursor);
  s.scroll_to_cursor = true;
  // Redo of the owner's replacement comes back to the selection it made.
  EditRecord* latest = s.history.latest();
  if (replaced && latest != nullptr && latest->kind == EditKind::Outside) latest->after = {s.anchor, s.cursor};
}

// The empty part of the window below a short text, as wide as the editor.
ImRect area_below(const ImRect& rect) {
  const ImRect view = ImGui::GetCurrentWindow()->InnerClipRect;
  return {{std::max(rect.Min.x, view.Min.x), std::max(rect.Max.y, view.Min.y)},
          {std::min(rect.Max.x, view.Max.x), view.Max.y}};
}

// `keep_focus`: the owner gives the editor the keyboard in this frame.
void handle_mouse(EditorFrame& f, const EditorPlacement& g, ImGuiID id, bool hovered, bool below_hovered,
                  bool keep_focus, TextEditorResponse& r) {
  TextEditorState& s = f.state();
  const ImGuiIO& io = ImGui::GetIO();
  if (io.MouseClicked[0]) {
    if (hovered || below_hovered) {
      r.gained_focus = !s.focused;
      press(f, g, id, !hovered);
      return;
    }
    if (s.focused && !keep_focus) {
      s.focused = false;
      r.lost_focus = true;
    }
  }
  if (!s.dragging) return;
  if (!io.MouseDown[0] || GImGui->ActiveId != id) {
    s.dragging = false;
    if (GImGui->ActiveId == id) ImGui::ClearActiveID();
    return;
  }
  ImGui::KeepAliveID(id);
  drag(f, g);
  drag_scroll(f.ctx(), g);
}

// After typing and keyboard motion the cursor's line comes into view.
void keep_cursor_visible(EditorFrame& f, const EditorPlacement& g) {
  TextEditorState& s = f.state();
  if (!s.scroll_to_cursor && s.page_scroll == 0.0f) return;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float now = window->Scroll.y;
  float target = (window->ScrollTarget.y < FLT_MAX ? window->ScrollTarget.y : now) + s.page_scroll;
  const std::size_t line = f.visual_pos(s.cursor, s.at_line_end).first;
  // The first and the last line bring the editor's margin into view too.
  const float line_top = g.origin.y + static_cast<float>(line) * g.line_height;
  const float shift = target - now;
  const float top = (line == 0 ? g.rect.Min.y : line_top) - shift;
  const float bottom = (line + 1 == f.layout().line_count() ? g.rect.Max.y : line_top + g.line_height) - shift;
  const ImRect view = window->InnerRect;
  if (top < view.Min.y) target -= view.Min.y - top;
  else if (bottom > view.Max.y) target += bottom - view.Max.y;
  target = std::max(0.0f, target);
  if (target != now) {
    ImGui::SetScrollY(window, target);
    f.ctx().request_repaint();
  }
  s.scroll_to_cursor = false;
  s.page_scroll = 0;
}

// The blink, while focused only and for a while after the caret last moved:
// an unfocused or idle editor asks for no frames.
bool cursor_shown(Context& ctx, TextEditorState& s) {
  if (!s.focused) return false;
  const StyleExtras& style = ctx.style();
  const double on = style.cursor_blink_on, off = style.cursor_blink_off, timeout = style.cursor_blink_timeout;
  if (on <= 0 || off <= 0) return true;
  const double since = std::max(0.0, ctx.time() - s.blink_start);
  if (timeout > 0 && since >= timeout) return true;
  const double period = on + off;
  const double cycles = std::floor(since / period);
  const bool visible = since - cycles * period < on;
  double due = s.blink_start + cycles * period + (visible ? on : period);
  // One more frame when the blink ends, to show a caret that was hidden.
  if (timeout > 0) due = std::min(due, s.blink_start + timeout);
  if (due != s.blink_due) {
    ctx.request_repaint_after(due - ctx.time());
    s.blink_due = due;
  }
  return visible;
}

// A plain string: the editor changes it itself and finds its owner's changes
// by comparing it with its copy, so it has no count and tells nothing.
class PlainText final : public EditedText {
 public:
  explicit PlainText(std::string& text) : text_(text) {}
  std::string_view text() const override { return text_; }
  std::uint64_t revision() const override { return 0; }
  void splice(std::size_t at, std::size_t removed, std::string_view inserted) override {
    text_.replace(at, removed, inserted);
  }
  std::optional<OutsideEdit> take_edit_since(std::uint64_t) override { return std::nullopt; }

 private:
  std::string& text_;
};

TextEditorResponse edit_text(Context& ctx, const char* id_text, EditedText& text, bool counted,
                             const TextEditorOptions& options) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImGuiID id = window->GetID(id_text);
  TextEditorState& s = ctx.widget_state<TextEditorState>(id);
  EditorFrame f(ctx, s, text, counted);
  TextEditorResponse r;

  ImFont* font = ctx.font(options.font);
  const float line_height = options.font.size;
  const float width = options.width < 0 ? available(ctx).x : options.width;
  const Margin& m = options.margin;
  LayoutKey key{std::max(1.0f, width - m.left - m.right), options.font.size, font->FontSize,
                ctx.fonts().rebuild_count(), options.font.family};
  s.widths = GlyphWidths(font, options.font.size, &ctx.fonts());
  // A counted text that kept its count is the one seen last.
  bool replaced = false;
  if (!counted || s.seen_revision != text.revision()) replaced = f.sync_outside_change(key);
  f.lay_out(key);
  take_owner_requests(f, options, replaced, r);
  if (f.text().empty() && s.hint_noted != options.hint) {
    s.hint_noted = options.hint;
    ctx.fonts().note_text(options.hint, options.font);
  }

  // Another window took the keyboard (a pop-up, a modal).
  ImGuiWindow* nav = GImGui->NavWindow;
  if (s.focused && (nav == nullptr || nav->RootWindow != window->RootWindow)) {
    s.focused = false;
    r.lost_focus = true;
  }
  if (s.focused) handle_keyboard(f, line_height, window->InnerRect.GetHeight());

  // Keys first: the height then already holds what they typed.
  const auto rows = static_cast<float>(std::max<std::size_t>(static_cast<std::size_t>(std::max(options.min_rows, 1)),
                                                             s.layout.line_count()));
  const ImRect rect = allocate(ctx, {width, m.top + rows * line_height + m.bottom});
  EditorPlacement g;
  g.rect = rect;
  g.origin = {std::floor(rect.Min.x + m.left), std::floor(rect.Min.y + m.top)};
  g.line_height = line_height;
  g.wrap_width = key.wrap_width;

  bool below_hovered = false;
  if (options.claim_below) {
    const ImRect below = area_below(rect);
    const ImGuiID below_id = ImHashStr("below", 0, id);
    if (below.GetHeight() > 0 && below.GetWidth() > 0 && ImGui::ItemAdd(below, below_id, nullptr, ImGuiItemFlags_NoNav)) {
      below_hovered = ImGui::ItemHoverable(below, below_id);
    }
  }
  ImGui::ItemAdd(rect, id);
  r.hovered = ImGui::ItemHoverable(rect, id);
  if (r.hovered || below_hovered || s.dragging) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
  handle_mouse(f, g, id, r.hovered, below_hovered, options.focus, r);
  keep_cursor_visible(f, g);
  draw_editor(f, g, font, options, cursor_shown(ctx, s));

  r.rect = rect;
  r.changed = f.changed();
  if (counted) s.seen_revision = text.revision();
  r.has_focus = s.focused;
  if (s.focused) r.cursor_range = CursorRange{s.anchor, s.cursor};
  return r;
}

}  // namespace

TextEditorResponse text_editor(Context& ctx, const char* id, EditedText& text, const TextEditorOptions& options) {
  return edit_text(ctx, id, text, true, options);
}

TextEditorResponse text_editor(Context& ctx, const char* id, std::string& text, const TextEditorOptions& options) {
  PlainText plain(text);
  return edit_text(ctx, id, plain, false, options);
}

std::size_t text_editor_memory(Context& ctx, const char* id) {
  return ctx.widget_state<TextEditorState>(ImGui::GetCurrentWindow()->GetID(id)).memory_bytes();
}

}  // namespace ui
