// The text editor's edits, undo and cursor positions.
#include <algorithm>
#include <cassert>
#include <cctype>
#include <string_view>
#include <utility>

#include "text/changed_middle.hpp"
#include "text/utf8.hpp"
#include "ui/text_editor_state.hpp"

namespace ui {

namespace utf8 = ondrel::utf8;

namespace {

bool is_line_break(char32_t c) { return c == '\n' || c == '\r'; }

// 0 white space, 1 punctuation, 2 Chinese/Japanese/Korean, 3 other word
// characters, 4 line breaks (white space to word motion, but a double-click
// never reaches across them).
int word_class(char32_t c) {
  // Tested first so that '\n' and '\r' always get class 4, whatever is_white_space says of them.
  if (is_line_break(c)) return 4;
  if (utf8::is_white_space(c)) return 0;
  // In ASCII, letters, digits and '_' join into words (class 3), and every other byte is
  // punctuation (class 1). For example, "a_1" is one word, while '-' stands apart.
  if (c < 0x80) return (std::isalnum(static_cast<int>(c)) != 0 || c == '_') ? 3 : 1;
  // Within the CJK set, the listed ranges are punctuation. The rest is class 2, which never
  // matches class 3, so "abc漢字" splits into two words.
  if (is_cjk(c)) {
    const bool mark = (c >= 0x3000 && c <= 0x3004) || (c >= 0x3008 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF0F) ||
                      (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
    return mark ? 1 : 2;
  }
  // These ranges and the two single characters count as punctuation. 0xAA, 0xB5 and 0xBA are cut
  // out of the Latin-1 range and stay word characters.
  if ((c >= 0x2000 && c <= 0x206F) || (c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA) || c == 0xD7 ||
      c == 0xF7) {
    return 1;
  }
  return 3;
}

// Word motion treats white space and line breaks alike, so Ctrl+arrow crosses line ends.
bool spacing_class(int cls) { return cls == 0 || cls == 4; }

char32_t char_after(std::string_view text, std::size_t pos) { return utf8::decode(text, pos); }

// The character ending at `pos`, stepping `pos` back to its start; agrees
// with forward decoding (a broken sequence is one character per byte).
char32_t step_back(std::string_view text, std::size_t& pos) {
  // Tries the longest possible sequence first, never reaching before byte 0. A length is taken
  // only if decoding from there ends exactly at pos with a valid character. Example: "aé" with pos
  // 3 tries len 3 (the decode stops at 1, not 3), then len 2 (the decode ends at 3 with 'é'), so
  // pos becomes 1.
  for (std::size_t len = std::min<std::size_t>(4, pos); len >= 2; --len) {
    std::size_t probe = pos - len;
    const char32_t c = utf8::decode(text, probe);
    if (probe == pos && c != utf8::kReplacement) {
      pos -= len;
      return c;
    }
  }
  // No sequence fits, so the step is one byte, the same single character the forward decode reads
  // there.
  --pos;
  std::size_t probe = pos;
  return utf8::decode(text, probe);
}

// An empty string is never counted as starting or ending with white space.
bool first_is_space(std::string_view s) { return !s.empty() && utf8::is_white_space(char_after(s, 0)); }
bool last_is_space(std::string_view s) {
  std::size_t pos = s.size();
  return !s.empty() && utf8::is_white_space(step_back(s, pos));
}

}  // namespace

std::size_t TextEditorState::memory_bytes() const {
  // Counts string capacities rather than sizes, plus what the layout and history report.
  return sizeof(*this) + seen.capacity() + layout.memory_bytes() + history.memory_bytes() + hint_noted.capacity();
}

// told is true when the owner reports its own edits. copy_kept equal to told means the mode
// flipped since the last frame, because the copy is kept exactly when the owner does not report
// its edits. On the first look the whole text is noted for the font and nothing counts as a
// change. A flip is taken as an untold change.
bool EditorFrame::sync_outside_change(const LayoutKey& key) {
  const bool told = counted_;
  if (!s_.synced || told == s_.copy_kept) {
    // The first look, or the owner began or stopped telling its edits.
    const bool first = !s_.synced;
    s_.copy_kept = !told;
    s_.seen = told ? std::string() : std::string(text_);
    s_.synced = true;
    if (first) {
      ctx_.fonts().note_text(text_, {key.family, key.size});
      return false;
    }
    take_untold_change(key);
    return true;
  }
  // Without reports, an unchanged copy means nothing happened since the last frame.
  if (!told && text_ == s_.seen) return false;
  std::optional<OutsideEdit> change = outside_edit();
  // An edit that cannot be described forces a full relayout and drops the history.
  if (!change) {
    take_untold_change(key);
    return true;
  }

  // The entry stores the replaced bytes in kept and only the byte count of what replaced them,
  // since those bytes stand in the text.
  EditRecord r;
  r.byte = change->at;
  r.kept = std::move(change->removed);
  r.in_text = change->inserted;
  const std::string_view inserted = text_.substr(r.byte, r.in_text);
  if (r.kept == inserted) return false;  // the same bytes again: nothing to take back
  r.before = {s_.anchor, s_.cursor};
  r.kind = EditKind::Outside;
  // The copy is patched only while it is kept; otherwise seen stays empty.
  if (s_.copy_kept) s_.seen.replace(r.byte, r.kept.size(), inserted);
  // Same key: the layout is patched around the edit. Otherwise the font or wrap width changed, so
  // it is built whole, and a new family or size first gets the full text noted.
  if (key == s_.key) {
    s_.layout.update(text_, r.byte, r.kept.size(), r.in_text, s_.widths, key.wrap_width);
  } else {
    if (key.family != s_.key.family || key.size != s_.key.size) ctx_.fonts().note_text(text_, {key.family, key.size});
    s_.key = key;
    s_.layout.build(text_, s_.widths, key.wrap_width);
  }
  ctx_.fonts().note_text(inserted, {key.family, key.size});
  // The owner's change keeps the cursor at its character positions.
  s_.anchor = normalized(s_.anchor);
  // Clamps each end to the new character count and moves it off the middle of a CR LF pair.
  s_.cursor = normalized(s_.cursor);
  r.after = {s_.anchor, s_.cursor};
  // The owner's edit becomes an undoable entry of kind Outside. merge_open is closed so the next
  // keystroke starts its own entry.
  s_.history.record(std::move(r));
  s_.merge_open = false;
  s_.at_line_end = false;
  s_.preferred_x.reset();
  return true;
}

// Without reports, the edit is found by comparing the kept copy with the current text. The removed
// part is cut from the copy, since the current text no longer holds it.
std::optional<OutsideEdit> EditorFrame::outside_edit() {
  if (!counted_) {
    const ondrel::text::ChangedMiddle middle = ondrel::text::changed_middle(s_.seen, text_);
    return OutsideEdit{middle.at, s_.seen.substr(middle.at, middle.removed), middle.inserted};
  }
  // Without a revision seen, there is no point to ask the owner's changes from.
  if (!s_.seen_revision) return std::nullopt;
  std::optional<OutsideEdit> told = owner_->take_edit_since(*s_.seen_revision);
  // Whatever the owner reports must end inside the current text.
  assert(!told || told->at + told->inserted <= text_.size());
  return told;
}

// Unlike sync_outside_change's patch, this always builds the layout and notes the whole text,
// since no edited span is known.
void EditorFrame::take_untold_change(const LayoutKey& key) {
  s_.key = key;
  s_.layout.build(text_, s_.widths, key.wrap_width);
  ctx_.fonts().note_text(text_, {key.family, key.size});
  s_.anchor = normalized(s_.anchor);
  s_.cursor = normalized(s_.cursor);
  // Its entries would step back over bytes they do not describe.
  s_.history.clear();
  s_.merge_open = false;
  s_.at_line_end = false;
  s_.preferred_x.reset();
}

void EditorFrame::lay_out(const LayoutKey& key) {
  // Returns at once when nothing in the key changed, so calling it every frame costs only the
  // comparison.
  if (key == s_.key) return;
  // Another font: it must hold the text's characters too.
  if (key.family != s_.key.family || key.size != s_.key.size) ctx_.fonts().note_text(text_, {key.family, key.size});
  s_.key = key;
  s_.layout.build(text_, s_.widths, key.wrap_width);
  s_.anchor = normalized(s_.anchor);
  s_.cursor = normalized(s_.cursor);
}

// Clamps to the character count and steps back from between a CR and its LF onto the CR. Example:
// in "a\r\nb", ch 2 is byte 2, after '\r' and at '\n', so the result is 1.
std::size_t EditorFrame::normalized(std::size_t ch) const {
  ch = std::min(ch, char_count());
  if (ch == 0 || ch >= char_count()) return ch;
  const std::size_t b = s_.layout.byte_of_char(text_, ch);
  if (b > 0 && b < text_.size() && text_[b - 1] == '\r' && text_[b] == '\n') return ch - 1;
  return ch;
}

// A CR LF pair is one step back. Example: in "a\r\nb", ch 3 has '\n' and '\r' just before it, so
// the result is 1 rather than 2.
std::size_t EditorFrame::left_of(std::size_t ch) const {
  ch = std::min(ch, char_count());
  if (ch == 0) return 0;
  const std::size_t b = s_.layout.byte_of_char(text_, ch);
  if (ch >= 2 && b >= 2 && text_[b - 1] == '\n' && text_[b - 2] == '\r') return ch - 2;
  return ch - 1;
}

// A CR LF pair is one step forward. Example: in "a\r\nb", ch 1 sits on '\r' with '\n' next, so the
// result is 3.
std::size_t EditorFrame::right_of(std::size_t ch) const {
  if (ch >= char_count()) return char_count();
  const std::size_t b = s_.layout.byte_of_char(text_, ch);
  if (b + 1 < text_.size() && text_[b] == '\r' && text_[b + 1] == '\n') return ch + 2;
  return ch + 1;
}

// Skips the run of the first character's class unless it is spacing, then any spacing, so the move
// ends at the next word's start. k counts characters in step with pos in bytes. Example: "foo
// bar" from 0 skips "foo" to 3, then the two spaces to 5.
std::size_t EditorFrame::word_right(std::size_t ch) const {
  std::size_t pos = s_.layout.byte_of_char(text_, ch);
  std::size_t k = std::min(ch, char_count());
  if (pos >= text_.size()) return k;
  const int cls = word_class(char_after(text_, pos));
  // Generic so that it takes both the class-matching lambda and the spacing_class function.
  auto skip = [&](auto same) {
    while (pos < text_.size()) {
      std::size_t next = pos;
      if (!same(word_class(utf8::decode(text_, next)))) break;
      pos = next;
      ++k;
    }
  };
  if (!spacing_class(cls)) skip([cls](int c) { return c == cls; });
  skip(spacing_class);
  return k;
}

// The mirror of word_right: skips spacing backwards, then the run of the class before. Example:
// "foo  bar" from 5 skips the spaces to 3, then "foo" to 0.
std::size_t EditorFrame::word_left(std::size_t ch) const {
  std::size_t pos = s_.layout.byte_of_char(text_, ch);
  std::size_t k = std::min(ch, char_count());
  auto skip = [&](auto same) {
    while (pos > 0) {
      std::size_t prev = pos;
      if (!same(word_class(step_back(text_, prev)))) break;
      pos = prev;
      --k;
    }
  };
  skip(spacing_class);
  // Only spacing stood before, so the move stops at the text start.
  if (pos == 0) return k;
  std::size_t probe = pos;
  const int cls = word_class(step_back(text_, probe));
  skip([cls](int c) { return c == cls; });
  return k;
}

// Returns the character range of the same-class run around ch, for a double-click. Runs stop at
// any class change, and line breaks are class 4, so a word never spans one.
std::pair<std::size_t, std::size_t> EditorFrame::word_at(std::size_t ch) const {
  ch = std::min(ch, char_count());
  const std::size_t b = s_.layout.byte_of_char(text_, ch);
  // At a line end the word is the one before it.
  const bool use_left = b >= text_.size() || is_line_break(char_after(text_, b));
  std::size_t probe = b;
  // With nothing but a line start before ch, the word is empty. Example: ch 0 of "\nab" gives {0,
  // 0}.
  if (use_left && (b == 0 || is_line_break(step_back(text_, probe)))) return {ch, ch};
  probe = b;
  // Example: in "ab\ncd", ch 2 sits on '\n', so the class is taken from 'b'. The scan back reaches
  // 0, the forward scan stops at once on '\n', and the result is {0, 2}.
  const int cls = word_class(use_left ? step_back(text_, probe) : char_after(text_, b));
  std::size_t start = b, first = ch;
  while (start > 0) {
    std::size_t prev = start;
    if (word_class(step_back(text_, prev)) != cls) break;
    start = prev;
    --first;
  }
  std::size_t end = b, last = ch;
  while (end < text_.size()) {
    std::size_t next = end;
    if (word_class(utf8::decode(text_, next)) != cls) break;
    end = next;
    ++last;
  }
  return {first, last};
}

std::pair<std::size_t, float> EditorFrame::visual_pos(std::size_t ch, bool at_line_end) const {
  const TextLayout& l = s_.layout;
  std::size_t line = l.line_of_char(ch);
  // A position that starts a line after a soft wrap is shown at the end of the earlier line when
  // at_line_end is set. After a hard break it stays on its own line.
  if (at_line_end && line > 0 && l.line(line).ch == ch && !l.ends_hard(text_, line - 1)) --line;
  return {line, l.x_of(text_, s_.widths, line, ch)};
}

std::string_view EditorFrame::selected_bytes() const {
  // Character indices become byte offsets. The returned view points into text_ and lasts only
  // until the next edit.
  const std::size_t a = s_.layout.byte_of_char(text_, selection_start());
  const std::size_t b = s_.layout.byte_of_char(text_, selection_end());
  return text_.substr(a, b - a);
}

void EditorFrame::touch() { s_.blink_start = ctx_.time(); }

// extend keeps the anchor, so Shift motions grow the selection. Clearing preferred_x lets the next
// Up or Down take this new x. Closing merge_open makes a move split typing into separate undo
// entries.
void EditorFrame::move_to(std::size_t ch, bool extend, bool at_line_end) {
  s_.cursor = normalized(ch);
  if (!extend) s_.anchor = s_.cursor;
  s_.at_line_end = at_line_end;
  s_.preferred_x.reset();
  s_.merge_open = false;
  s_.scroll_to_cursor = true;
  touch();
}

// Unlike move_to, this does not ask for the view to scroll to the cursor.
void EditorFrame::select(std::size_t anchor, std::size_t cursor) {
  s_.anchor = normalized(anchor);
  s_.cursor = normalized(cursor);
  s_.at_line_end = false;
  s_.preferred_x.reset();
  s_.merge_open = false;
  touch();
}

void EditorFrame::replace_bytes(std::size_t a, std::size_t b, std::string_view with) {
  assert(owner_ != nullptr);  // a frame for positions makes no edits
  // Fails only for the position-only frame, whose owner_ stays null.
  owner_->splice(a, b - a, with);
  // Read again because the old view may no longer match the owner's spliced storage. The layout
  // update below needs the new text.
  text_ = owner_->text();
  if (s_.copy_kept) s_.seen.replace(a, b - a, with);
  s_.layout.update(text_, a, b - a, with.size(), s_.widths, s_.key.wrap_width);
  ctx_.fonts().note_text(with, {s_.key.family, s_.key.size});
}

void EditorFrame::type(char32_t c) {
  // Control characters and what is no Unicode scalar value never enter.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return;
  insert(utf8::encode(c), EditKind::Typing);
}

// With no selection, the range is empty and this is a plain insertion at the cursor.
void EditorFrame::insert(std::string_view bytes, EditKind kind) { edit(selection_start(), selection_end(), bytes, kind); }

void EditorFrame::erase(std::size_t from, std::size_t to, EditKind kind) {
  // The ends may come in either order. An empty range makes no edit and no undo entry.
  if (from != to) edit(std::min(from, to), std::max(from, to), {}, kind);
}

// Example: with selection [2,5) replaced by "xy", bytes of characters 2 to 5 are swapped out and
// the cursor ends at 2 + 2 = 4.
void EditorFrame::edit(std::size_t from, std::size_t to, std::string_view with, EditKind kind) {
  const std::size_t a = s_.layout.byte_of_char(text_, from);
  const std::size_t b = s_.layout.byte_of_char(text_, to);
  if (a == b && with.empty()) return;
  // Copied before the splice, because the splice overwrites those bytes.
  std::string removed(text_.substr(a, b - a));
  const CursorRange before{s_.anchor, s_.cursor};
  replace_bytes(a, b, with);
  // Counted in characters of the inserted bytes, then normalized, so an inserted lone '\r' before
  // an existing '\n' leaves the cursor before the pair.
  const std::size_t after = normalized(from + utf8::count_chars(with));
  s_.anchor = s_.cursor = after;
  if (!merge(a, b, removed, with, kind, after)) {
    s_.history.record({a, std::move(removed), with.size(), before, {after, after}, kind});
  }
  changed_ = true;
  // Only these kinds may extend the latest entry. A paste, Enter or word deletion always stands
  // alone.
  s_.merge_open = kind == EditKind::Typing || kind == EditKind::Backspace || kind == EditKind::Delete;
  s_.at_line_end = false;
  s_.preferred_x.reset();
  s_.scroll_to_cursor = true;
  touch();
}

// Typing and deleting join the latest entry while they go on in one place;
// a word starts a new entry after white space, so undo takes back a word.
bool EditorFrame::merge(std::size_t a, std::size_t b, const std::string& removed, std::string_view with, EditKind kind,
                        std::size_t after) {
  EditRecord* last = s_.history.latest();
  // Joins only when no motion or other edit came between and the latest entry has the same kind.
  if (!s_.merge_open || last == nullptr || last->kind != kind) return false;
  switch (kind) {
    case EditKind::Typing: {
      // What the entry typed stands in the text just before this.
      if (a != b || last->byte + last->in_text != a) return false;
      // After typed text ending in white space, a non-space character starts a new entry. With
      // "foo " typed, 'b' begins a fresh entry, so undo removes one word at a time.
      if (last_is_space(text_.substr(last->byte, last->in_text)) && !first_is_space(with)) {
        return false;
      }
      last->in_text += with.size();
      break;
    }
    case EditKind::Backspace:
      // Each Backspace removes the bytes just before the entry, so they go in front of kept and
      // the entry's start moves back. Example: entry at 5 with kept "c", removing "b" at 4, gives
      // kept "bc" at 4.
      if (!with.empty() || b != last->byte) return false;
      // Going backwards, the boundary is where deleted white space meets a word before it.
      if (first_is_space(last->kept) && !last_is_space(removed)) return false;
      last->kept.insert(0, removed);
      last->byte = a;
      break;
    case EditKind::Delete:
      // Forward deletion keeps the same start, since the text closes up into it, and appends to
      // kept.
      if (!with.empty() || a != last->byte) return false;
      if (last_is_space(last->kept) && !first_is_space(removed)) return false;
      last->kept += removed;
      break;
    default: return false;
  }
  last->after = {after, after};
  // Tells the history how many more bytes its entries now hold.
  s_.history.grew(removed.size() + with.size());
  return true;
}

bool EditorFrame::undo() { return step_history(true); }
bool EditorFrame::redo() { return step_history(false); }

// Undo and redo are the same swap: the entry's kept bytes go into the text and the text's bytes go
// into the entry, so one entry serves both ways. Example: an entry at byte 3 with kept "ab" and
// in_text 1, holding "X", restores "ab" and then holds kept "X" with in_text 2.
bool EditorFrame::step_history(bool back) {
  EditRecord* r = back ? s_.history.next_undo() : s_.history.next_redo();
  if (r == nullptr) return false;
  // An entry that does not fit the text belongs to another text: the
  // history is dropped rather than applied to bytes it does not describe.
  if (r->byte > text_.size() || r->in_text > text_.size() - r->byte) {
    s_.history.clear();
    return false;
  }
  const CursorRange cursor = back ? r->before : r->after;
  // The sides swap: the text's goes into the entry, the entry's into the text.
  std::string present(text_.substr(r->byte, r->in_text));
  const std::string restored = std::exchange(r->kept, std::move(present));
  r->in_text = restored.size();
  // kept now holds the present bytes, so its size is the length being replaced. This is why the
  // exchange comes first.
  replace_bytes(r->byte, r->byte + r->kept.size(), restored);
  if (back) s_.history.undone();
  else s_.history.redone();
  // Restores the cursor range saved in the entry, normalized against the new text.
  select(cursor.anchor, cursor.cursor);
  s_.scroll_to_cursor = true;
  changed_ = true;
  return true;
}

}  // namespace ui
