#include "documents/text_edits.hpp"

#include <algorithm>
#include <cstring>

namespace ondrel {

namespace {

// Enough for the edits of many frames; consumers look every frame.
constexpr std::size_t kKeptEdits = 64;

// Notes an edit of `app.document` under the revision it made (already bumped).
void note_edit(App& app, const TextEdit& edit, std::optional<std::string> removed_bytes) {
  if (app.edits.size() >= kKeptEdits) app.edits.erase(app.edits.begin());
  app.edits.push_back({app.revision, edit, std::move(removed_bytes)});
}

// The log's edits since revision `seen`; none when not every revision
// since left its edit here.
std::optional<std::vector<RevisionEdit>::const_iterator> first_since(const App& app, std::uint64_t seen) {
  if (seen >= app.revision) return std::nullopt;
  const auto first =
      std::find_if(app.edits.begin(), app.edits.end(), [&](const RevisionEdit& e) { return e.revision > seen; });
  // Each revision leaves one edit, in growing order: all are here when the
  // log holds as many since `seen` as revisions passed, ending at this one.
  const auto count = static_cast<std::uint64_t>(app.edits.end() - first);
  if (first == app.edits.end() || first->revision != seen + 1 || count != app.revision - seen) return std::nullopt;
  return first;
}

}  // namespace

void replace_document(App& app, std::string text) {
  app.document = std::move(text);
  ++app.revision;
  app.dirty = false;
  app.editor_history_reset = true;
  // The old document's selection means nothing in this one.
  app.selection = Selection{0, 0};
  app.editor_takes_selection = true;
}

void splice_document(App& app, std::size_t at, std::size_t removed, std::string_view inserted, SplicedBy by) {
  std::optional<std::string> removed_bytes;
  if (by == SplicedBy::Command) removed_bytes = app.document.substr(at, removed);
  app.document.replace(at, removed, inserted);
  ++app.revision;
  note_edit(app, {at, removed, inserted.size()}, std::move(removed_bytes));
  app.dirty = true;
}

bool edit_fits(const TextEdit& edit, std::size_t before, std::size_t after) {
  return edit.at + edit.removed <= before && before - edit.removed + edit.inserted == after;
}

std::optional<TextEdit> edit_since(const App& app, std::uint64_t seen) {
  const auto first = first_since(app, seen);
  if (!first) return std::nullopt;
  TextEdit edit = (*first)->edit;
  for (auto it = *first + 1; it != app.edits.end(); ++it) edit = then(edit, it->edit);
  return edit;
}

std::optional<TakenEdit> take_edit_since(App& app, std::uint64_t seen) {
  const auto first = first_since(app, seen);
  if (!first) return std::nullopt;
  const auto begin = app.edits.begin() + (*first - app.edits.cbegin());
  if (!std::all_of(begin, app.edits.end(), [](const RevisionEdit& e) { return e.removed_bytes.has_value(); })) {
    return std::nullopt;
  }
  const std::optional<TextEdit> whole = edit_since(app, seen);
  // The old bytes of the whole edit: its new ones, with the edits taken back
  // from the latest; each lies inside the whole one.
  std::string old = app.document.substr(whole->at, whole->inserted);
  for (auto it = app.edits.end(); it != begin;) {
    --it;
    old.replace(it->edit.at - whole->at, it->edit.inserted, *it->removed_bytes);
    it->removed_bytes.reset();
  }
  return TakenEdit{*whole, std::move(old)};
}

TextEdit then(const TextEdit& first, const TextEdit& second) {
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

// Compares in blocks first: typing into 10 MB leaves 10 MB to compare.
TextEdit difference(std::string_view before, std::string_view after) {
  constexpr std::size_t kBlock = 256;
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  while (prefix + kBlock <= shorter && std::memcmp(before.data() + prefix, after.data() + prefix, kBlock) == 0) {
    prefix += kBlock;
  }
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  const std::size_t room = shorter - prefix;
  std::size_t suffix = 0;
  while (suffix + kBlock <= room && std::memcmp(before.data() + before.size() - suffix - kBlock,
                                                after.data() + after.size() - suffix - kBlock, kBlock) == 0) {
    suffix += kBlock;
  }
  while (suffix < room && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  return {prefix, before.size() - suffix - prefix, after.size() - suffix - prefix};
}

}  // namespace ondrel
