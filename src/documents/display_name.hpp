#pragma once
// How the program shows a path or one of its components as text.
#include <filesystem>
#include <string>

namespace ondrel {

// The path as UTF-8 text, characters that are not valid Unicode as U+FFFD.
std::string path_text(const std::filesystem::path& path);

// The path's file name as text; a path without one gives the whole path.
std::string display_name(const std::filesystem::path& path);

}  // namespace ondrel
