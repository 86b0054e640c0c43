#include "model/document.hpp"

#include <algorithm>

namespace ondrel {

namespace {

// Enough for the edits of many frames; followers look every frame.
constexpr std::size_t kKeptEdits = 64;

}  // namespace

TextEdit edits_joined(const TextEdit& first, const TextEdit& second) {
  // In the coordinates of the text between the two: first's new bytes are
  // [first.at, mid), second's old ones [second.at, second_old_end).
  const std::size_t mid = first.at + first.inserted;
  const std::size_t second_old_end = second.at + second.removed;
  const std::size_t at = std::min(first.at, second.at);
  const std::size_t end = std::max(mid, second_old_end);
  // Before the first edit the span [at, end) was shorter or longer by what it changed.
  const std::size_t old_end = end - first.inserted + first.removed;
  const std::size_t new_end = end - second.removed + second.inserted;
  return {at, old_end - at, new_end - at};
}

void Document::replace(std::string text) {
  text_ = std::move(text);
  ++revision_;
}

void Document::splice(std::size_t at, std::size_t removed, std::string_view inserted, SplicedBy by) {
  std::optional<std::string> removed_bytes;
  if (by == SplicedBy::Command) removed_bytes = text_.substr(at, removed);
  text_.replace(at, removed, inserted);
  ++revision_;
  if (edits_.size() >= kKeptEdits) edits_.erase(edits_.begin());
  edits_.push_back({revision_, {at, removed, inserted.size()}, std::move(removed_bytes)});
}

std::optional<std::size_t> Document::first_since(std::uint64_t seen) const {
  if (seen >= revision_) return std::nullopt;
  const auto first = std::find_if(edits_.begin(), edits_.end(), [&](const LoggedEdit& e) { return e.revision > seen; });
  // Each revision leaves one edit, in growing order: all are here when the
  // log holds as many since `seen` as revisions passed, ending at this one.
  const auto count = static_cast<std::uint64_t>(edits_.end() - first);
  if (first == edits_.end() || first->revision != seen + 1 || count != revision_ - seen) return std::nullopt;
  return static_cast<std::size_t>(first - edits_.begin());
}

std::optional<TextEdit> Document::edit_since(std::uint64_t seen) const {
  const std::optional<std::size_t> first = first_since(seen);
  if (!first) return std::nullopt;
  TextEdit edit = edits_[*first].edit;
  for (std::size_t i = *first + 1; i < edits_.size(); ++i) edit = edits_joined(edit, edits_[i].edit);
  return edit;
}

std::optional<std::pair<TextEdit, std::string>> Document::take_edit_since(std::uint64_t seen) {
  const std::optional<std::size_t> first = first_since(seen);
  if (!first) return std::nullopt;
  const auto begin = edits_.begin() + static_cast<std::ptrdiff_t>(*first);
  if (!std::all_of(begin, edits_.end(), [](const LoggedEdit& e) { return e.removed_bytes.has_value(); })) {
    return std::nullopt;
  }
  const TextEdit whole = *edit_since(seen);
  // The old bytes of the whole edit: its new ones, with the edits taken back
  // from the latest; each lies inside the whole one.
  std::string old = text_.substr(whole.at, whole.inserted);
  for (auto it = edits_.end(); it != begin;) {
    --it;
    old.replace(it->edit.at - whole.at, it->edit.inserted, *it->removed_bytes);
    it->removed_bytes.reset();
  }
  return std::pair{whole, std::move(old)};
}

DocumentFollower::Change DocumentFollower::catch_up(const Document& document) {
  Change change;
  change.any = seen_ != document.revision();
  if (change.any) change.edit = document.edit_since(seen_);
  seen_ = document.revision();
  return change;
}

DocumentFollower::Change DocumentFollower::catch_up_taking_removed(Document& document) {
  Change change;
  change.any = seen_ != document.revision();
  if (change.any) {
    if (auto taken = document.take_edit_since(seen_)) {
      change.edit = taken->first;
      change.removed = std::move(taken->second);
    }
  }
  seen_ = document.revision();
  return change;
}

}  // namespace ondrel
