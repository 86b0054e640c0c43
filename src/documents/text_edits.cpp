/*
 * Applies whole-text replacements and in-place splices to the app's document, keeping the unsaved
 * flag in step, and checks an edit's sizes against a change in length.
 */
#include "documents/text_edits.hpp"

#include <utility>

namespace ondrel {

void replace_document(App& app, std::string text) {
  app.document.replace(std::move(text));
  app.dirty = false;
  app.editor_history_reset = true;
  // The old document's selection means nothing in this one.
  app.selection = Selection{0, 0};
  app.editor_takes_selection = true;
}

void splice_document(App& app, std::size_t at, std::size_t removed, std::string_view inserted, SplicedBy by) {
  app.document.splice(at, removed, inserted, by);
  app.dirty = true;
}

bool edit_fits(const TextEdit& edit, std::size_t before, std::size_t after) {
  // Testing at + removed first keeps before - removed from wrapping below zero. For example, at 2,
  // removed 3 and inserted 5 turn 10 bytes into 10 - 3 + 5 = 12.
  return edit.at + edit.removed <= before && before - edit.removed + edit.inserted == after;
}

}  // namespace ondrel
