#pragma once
// The status line's message in the interface language.
#include <string>

#include "model/app.hpp"
#include "labels/labels.hpp"

namespace ondrel {

// The entry that holds the kind's text.
label::Id status_label(StatusMessage::Kind kind);

// The kind's label; for the kinds that carry a text, the label's "{}" filled
// with it. Looked up anew each frame, so a language change shows at once.
std::string status_text(const StatusMessage& status, const Labels& labels);

}  // namespace ondrel
