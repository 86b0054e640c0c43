/*
 * Shares the Markdown dialog filter and whole-file writing, which creates missing parent folders
 * first and returns the first error met.
 */
#include "documents/document_files.hpp"

namespace ondrel {

platform::FileFilter markdown_filter() { return {"Markdown", {"md", "markdown", "txt"}}; }

std::optional<platform::IoError> write_document_file(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) {
    if (auto error = platform::create_folders(path.parent_path())) return error;
  }
  return platform::write_file_replacing(path, bytes);
}

}  // namespace ondrel
