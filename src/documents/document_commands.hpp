#pragma once
// New, Open and Save: the only commands that move the document between the
// editor and the file system. Each runs to its end inside the call and reports
// its outcome in `App::status`, unless it would replace unsaved text: New and
// Open then wait in `App::pending_command` for the unsaved-changes modal's
// answer.
#include <filesystem>

#include "model/app.hpp"
#include "documents/display_name.hpp"

namespace ondrel {

// Empties the document; with unsaved changes it waits for the modal.
void new_document(App& app);

// Replaces the document with the file's text; a failed read changes nothing
// but the status, and costs no question. With unsaved changes it waits for
// the modal.
void open_file(App& app, const std::filesystem::path& path);

// Ctrl+O and the Open button: the open dialog, then `open_file` on its
// answer. The dialog comes first: a user who cancels it is asked nothing.
void open_with_dialog(App& app);

// Writes to the document's file, or asks for one when it has none. The
// outcome shows in `dirty`, `current_file` and `status`; a cancelled dialog
// leaves all of them as they were.
void save_document(App& app);

// The modal's answers to the pending command. Save saves (a dialog for an
// untitled document) and goes on only when nothing is left unsaved; the
// command stays pending otherwise. Discard goes on without saving.
void save_then_run_pending(App& app);
void discard_and_run_pending(App& app);

}  // namespace ondrel
