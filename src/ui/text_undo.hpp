#pragma once
// The text editor's undo history: each entry is one replacement of a byte
// range, so applying it backwards or forwards touches only those bytes. Of
// its two sides an entry keeps only the one the text does not hold (a paste
// is not kept twice); undo and redo swap the sides alike.
#include <cstddef>
#include <deque>
#include <string>

namespace ui {

// A selection as the editor keeps it: `anchor` stays where the selection
// began, `cursor` moves. Character indices.
struct CursorRange {
  std::size_t anchor = 0;
  std::size_t cursor = 0;
  bool operator==(const CursorRange&) const = default;
};

enum class EditKind : unsigned char {
  Typing,     // typed characters, grouped into words
  Backspace,  // deletions behind the cursor, grouped the same way
  Delete,     // deletions in front of the cursor
  Other,      // paste, cut, line breaks, deleting a selection
  Outside,    // the text was replaced by its owner between frames
};

struct EditRecord {
  std::size_t byte = 0;  // where the change's two sides stand in turn
  // The side the text does not hold: the removed bytes while the change is
  // done (an undo entry), the inserted ones once it is undone (redo).
  std::string kept;
  std::size_t in_text = 0;  // the size of the side at `byte` in the text
  CursorRange before;
  CursorRange after;
  EditKind kind = EditKind::Other;
};

class UndoHistory {
 public:
  // Bounds that keep a long session's history from growing without end;
  // the oldest entries go first.
  static constexpr std::size_t kMaxEntries = 1000;
  static constexpr std::size_t kMaxBytes = 16u << 20;

  // A new change: what was undone can no longer be redone.
  void record(EditRecord record);
  // The latest change, to extend while typing continues (then `grew`).
  EditRecord* latest() { return undo_.empty() ? nullptr : &undo_.back(); }
  void grew(std::size_t bytes);

  EditRecord* next_undo() { return undo_.empty() ? nullptr : &undo_.back(); }
  EditRecord* next_redo() { return redo_.empty() ? nullptr : &redo_.back(); }
  void undone();  // moves the latest change to the redo list
  void redone();  // and back
  void clear();

  std::size_t memory_bytes() const;

 private:
  void trim();

  std::deque<EditRecord> undo_;
  std::deque<EditRecord> redo_;
  std::size_t bytes_ = 0;
};

}  // namespace ui
