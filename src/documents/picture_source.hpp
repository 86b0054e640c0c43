#pragma once
// Where a picture of the preview comes from: its source as written, turned
// into the URI the picture loaders understand.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The folder against which relative picture paths resolve: the open file's
// folder, else the folder shown in the file panel, else none.
std::optional<std::filesystem::path> picture_base_folder(const std::optional<std::filesystem::path>& current_file,
                                                         const std::optional<std::filesystem::path>& folder);

// URLs of the known schemes pass unchanged (exact case); anything else is a
// file path, joined to the base folder when relative, given as a file:// URI
// with forward slashes. Nothing is percent-decoded.
std::string picture_uri(std::string_view source, const std::optional<std::filesystem::path>& base_folder);

}  // namespace ondrel
