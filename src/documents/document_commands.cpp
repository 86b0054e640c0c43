#include "documents/document_commands.hpp"

#include <optional>
#include <string>
#include <utility>

#include "platform/platform.hpp"
#include "documents/document_files.hpp"
#include "documents/folder_scan.hpp"
#include "documents/text_edits.hpp"

namespace ondrel {

namespace {

// Saving or opening a file makes its folder the file panel's folder. The
// folder shown already is not scanned again for it: the file joins its tree.
void show_folder_of(App& app, const std::filesystem::path& file) {
  if (!file.has_parent_path()) return;
  if (app.folder != file.parent_path()) {
    app.folder = file.parent_path();
    app.dropped_file_trees.push_back(std::exchange(app.file_tree, {}));
    ++app.file_tree_wanted;
  } else if (app.file_tree_listed != app.file_tree_wanted) {
    ++app.file_tree_wanted;  // the scan under way may have passed the file by
  } else {
    add_to_listing(app.file_tree, file);
  }
}

// The file's text, or none with the status saying why.
std::optional<std::string> read_to_open(App& app, const std::filesystem::path& path) {
  platform::Result<std::string> read = platform::read_text_file(path);
  if (read) return std::move(read.value());
  app.status = StatusMessage{StatusMessage::OpenFailed, read.error().text};
  return std::nullopt;
}

void start_new_document(App& app) {
  replace_document(app, {});
  app.current_file.reset();
  app.status = StatusMessage{StatusMessage::NewDocument, {}};
}

void open_text(App& app, const std::filesystem::path& path, std::string text) {
  replace_document(app, std::move(text));
  app.current_file = path;
  show_folder_of(app, path);
  // The text read may be part new, part old: the user must learn where the rest is.
  if (const std::optional<std::filesystem::path> copy = platform::interrupted_save_copy(path)) {
    app.status = StatusMessage{StatusMessage::SaveCopyFound, shown_path(*copy)};
  } else {
    app.status = StatusMessage{StatusMessage::Opened, display_name(path)};
  }
}

void run_pending(App& app) {
  const std::optional<PendingCommand> command = std::exchange(app.pending_command, std::nullopt);
  if (!command) return;
  if (command->kind == PendingCommand::New) {
    start_new_document(app);
  } else if (std::optional<std::string> text = read_to_open(app, command->path)) {
    // Read again: the save may have written this very file.
    open_text(app, command->path, std::move(*text));
  }
}

}  // namespace

void new_document(App& app) {
  if (app.dirty) {
    app.pending_command = PendingCommand{PendingCommand::New, {}};
    return;
  }
  start_new_document(app);
}

void open_file(App& app, const std::filesystem::path& path) {
  // Read first: a file that cannot be opened costs no question.
  std::optional<std::string> text = read_to_open(app, path);
  if (!text) return;
  if (app.dirty) {
    app.pending_command = PendingCommand{PendingCommand::Open, path};
    return;
  }
  open_text(app, path, std::move(*text));
}

void save_then_run_pending(App& app) {
  save_document(app);
  if (!app.dirty) run_pending(app);
}

void discard_and_run_pending(App& app) { run_pending(app); }

void open_with_dialog(App& app) {
  const platform::DialogAnswer answer = platform::open_file_dialog(markdown_filter());
  if (!answer) {
    app.status = StatusMessage{StatusMessage::OpenFailed, answer.error().text};
    return;
  }
  if (answer.value()) open_file(app, *answer.value());
}

void save_document(App& app) {
  std::optional<std::filesystem::path> target = app.current_file;
  if (!target) {
    const platform::DialogAnswer answer = platform::save_file_dialog(markdown_filter(), "untitled.md");
    if (!answer) {
      app.status = StatusMessage{StatusMessage::SaveFailed, answer.error().text};
      return;
    }
    target = answer.value();
  }
  if (!target) return;
  if (const auto error = write_document_file(*target, app.document.text())) {
    app.status = StatusMessage{StatusMessage::SaveFailed, error->text};
    return;
  }
  app.current_file = *target;
  show_folder_of(app, *target);
  app.dirty = false;
  app.status = StatusMessage{StatusMessage::Saved, display_name(*target)};
}

}  // namespace ondrel
