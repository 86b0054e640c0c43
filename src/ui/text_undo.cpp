/*
 * Keeps undo and redo entries in two deques, with one running byte total over both. record drops
 * the redo list and adds the new entry, grew adds bytes to an extended latest entry, and trim
 * removes the oldest undo entries past the bounds. undone and redone only move entries between the
 * lists, so the total stays the same.
 */
#include "ui/text_undo.hpp"

namespace ui {

namespace {

// An entry counts its kept side plus the size of the side standing in the text.
std::size_t size_of(const EditRecord& r) { return r.kept.size() + r.in_text; }

}  // namespace

void UndoHistory::record(EditRecord record) {
  for (const EditRecord& r : redo_) bytes_ -= size_of(r);
  redo_.clear();
  bytes_ += size_of(record);
  undo_.push_back(std::move(record));
  trim();
}

void UndoHistory::grew(std::size_t bytes) {
  bytes_ += bytes;
  trim();
}

void UndoHistory::undone() {
  if (undo_.empty()) return;
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
}

void UndoHistory::redone() {
  if (redo_.empty()) return;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
}

void UndoHistory::clear() {
  undo_.clear();
  redo_.clear();
  bytes_ = 0;
}

std::size_t UndoHistory::memory_bytes() const {
  std::size_t total = 0;
  for (const auto* list : {&undo_, &redo_}) {
    for (const EditRecord& r : *list) total += sizeof(EditRecord) + r.kept.capacity();
  }
  return total;
}

void UndoHistory::trim() {
  // The latest change always stays, however large.
  while (undo_.size() > 1 && (undo_.size() > kMaxEntries || bytes_ > kMaxBytes)) {
    bytes_ -= size_of(undo_.front());
    undo_.pop_front();
  }
}

}  // namespace ui
