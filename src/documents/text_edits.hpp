#pragma once
// The document's two ways to change as the program makes them: each keeps
// the unsaved mark and what the editor takes over in step with the text.
#include <cstddef>
#include <string>
#include <string_view>

#include "model/app.hpp"

namespace ondrel {

// A new document's text (Open, New): saved as it stands, with no edit to
// follow and nothing in the editor's undo history to go back to; the
// editor's cursor goes to its start, with nothing selected.
void replace_document(App& app, std::string text);

// The user's edit in place: bytes [at, at + removed) give way to `inserted`;
// noted in the document's log, and the document has unsaved changes.
void splice_document(App& app, std::size_t at, std::size_t removed, std::string_view inserted,
                     SplicedBy by = SplicedBy::Command);

// Whether `edit` turns a text of `before` bytes into one of `after` bytes.
bool edit_fits(const TextEdit& edit, std::size_t before, std::size_t after);

}  // namespace ondrel
