#pragma once
// New, Open and Save: the only commands that move the document between the
// editor and the file system. Each runs to its end inside the call and reports
// its outcome in `App::status`.
#include <filesystem>

#include "model/app.hpp"
#include "documents/display_name.hpp"

namespace ondrel {

// Saves first when there are unsaved changes, and stops when that save leaves
// the document unsaved (dialog cancelled or write failed): unsaved text is
// never thrown away.
void new_document(App& app);

// Replaces the document with the file's text; a failed read changes nothing
// but the status. Unsaved changes are saved first, as New does, and Open
// stops when they stay unsaved.
void open_file(App& app, const std::filesystem::path& path);

// Ctrl+O and the Open button: the open dialog, then `open_file` on its
// answer. The dialog comes first: a user who cancels it wanted no save.
void open_with_dialog(App& app);

// Writes to the document's file, or asks for one when it has none. The
// outcome shows in `dirty`, `current_file` and `status`; a cancelled dialog
// leaves all of them as they were.
void save_document(App& app);

}  // namespace ondrel
