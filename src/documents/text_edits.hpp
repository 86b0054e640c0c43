#pragma once
// The document's two ways to change, and following it by its edits instead
// of comparing copies of it: every change bumps `revision`; an edit in place
// is noted in the edit log, so a consumer that knows the revision it last
// saw asks for the one edit that covers all since.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/app.hpp"

namespace ondrel {

// A new document's text (Open, New): saved as it stands, with no edit to
// follow and nothing in the editor's undo history to go back to; the
// editor's cursor goes to its start, with nothing selected.
void replace_document(App& app, std::string text);

// Who made an edit in place: the editor, which keeps what it did in its undo
// history, or a command (a toolbar operation), whose removed bytes the log
// keeps until the editor takes them (`take_edit_since`).
enum class SplicedBy : std::uint8_t { Command, Editor };

// The user's edit in place: bytes [at, at + removed) give way to `inserted`;
// noted in the edit log, and the document has unsaved changes.
void splice_document(App& app, std::size_t at, std::size_t removed, std::string_view inserted,
                     SplicedBy by = SplicedBy::Command);

// Whether `edit` turns a text of `before` bytes into one of `after` bytes; a
// change that skipped the edit log shows at least in the sizes.
bool edit_fits(const TextEdit& edit, std::size_t before, std::size_t after);

// One edit that turns the text of revision `seen` into the current text;
// none when not every revision since left its edits here.
std::optional<TextEdit> edit_since(const App& app, std::uint64_t seen);

// What the commands changed since revision `seen`, as one edit with the bytes
// it removed, which leave the log; none when not every revision since left
// its edit and those bytes here (an edit by the editor, a replacement).
struct TakenEdit {
  TextEdit edit;
  std::string removed;
};
std::optional<TakenEdit> take_edit_since(App& app, std::uint64_t seen);

// `first`, then `second` on the text `first` left, as one edit.
TextEdit then(const TextEdit& first, const TextEdit& second);

// The differing middle of two texts as one edit.
TextEdit difference(std::string_view before, std::string_view after);

}  // namespace ondrel
