#include "documents/document_commands.hpp"

#include <optional>
#include <string>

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
    app.file_tree.clear();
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

}  // namespace

void new_document(App& app) {
  if (app.dirty) {
    save_document(app);
    if (app.dirty) return;
  }
  replace_document(app, {});
  app.current_file.reset();
  app.status = StatusMessage{StatusMessage::NewDocument, {}};
}

void open_file(App& app, const std::filesystem::path& path) {
  // Read first: a file that cannot be opened costs no save.
  std::optional<std::string> text = read_to_open(app, path);
  if (!text) return;
  if (app.dirty) {
    save_document(app);
    if (app.dirty) return;
    // The save may have written this very file.
    text = read_to_open(app, path);
    if (!text) return;
  }
  replace_document(app, std::move(*text));
  app.current_file = path;
  show_folder_of(app, path);
  app.status = StatusMessage{StatusMessage::Opened, display_name(path)};
}

void open_with_dialog(App& app) {
  if (const auto path = platform::open_file_dialog(markdown_filter())) open_file(app, *path);
}

void save_document(App& app) {
  std::optional<std::filesystem::path> target = app.current_file;
  if (!target) target = platform::save_file_dialog(markdown_filter(), "untitled.md");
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
