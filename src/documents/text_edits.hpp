#pragma once
// Following the document by its edits instead of comparing copies of it:
// whoever changes the text in place notes the edit, and a consumer that
// knows the revision it last saw asks for the one edit that covers all
// since.
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/app.hpp"

namespace ondrel {

// Notes an edit of `app.document` under the revision it made (already bumped).
void note_edit(App& app, const TextEdit& edit);

// One edit that turns the text of revision `seen` into the current text;
// none when not every revision since left its edits here.
std::optional<TextEdit> edit_since(const App& app, std::uint64_t seen);

// `first`, then `second` on the text `first` left, as one edit.
TextEdit then(const TextEdit& first, const TextEdit& second);

// The differing middle of two texts as one edit.
TextEdit difference(std::string_view before, std::string_view after);

}  // namespace ondrel
