#pragma once
// The editor column: the document's text editor in a centred column at most
// 880 points wide. The user's edits go through `splice_document`; the
// selection is reported in `App::selection`.
#include "model/app.hpp"
#include "ui/context.hpp"
#include "labels/labels.hpp"

namespace ondrel {

// The editor's fixed widget id, the same every frame.
inline constexpr const char* kEditorId = "document_editor";

void editor_column(ui::Context& ctx, App& app, const Labels& labels);

}  // namespace ondrel
