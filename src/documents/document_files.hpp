#pragma once
// What Save and both exports share: the "Markdown" dialog filter, and writing
// a whole file after creating its folders, replacing the old file only once
// the new contents are safely on disk.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/platform.hpp"

namespace ondrel {

platform::FileFilter markdown_filter();

std::optional<platform::IoError> write_document_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace ondrel
