#pragma once
// How the program shows a path or one of its components as text.
#include <filesystem>
#include <string>

namespace ondrel {

// The path as UTF-8 text, characters that are not valid Unicode as U+FFFD.
std::string path_text(const std::filesystem::path& path);

// The path as text to be shown: as path_text, and control characters (a line
// break in a name, say) as U+FFFD too, so a name is always one line of marks
// the program's fonts can draw.
std::string shown_path(const std::filesystem::path& path);

// The path's file name as text to be shown; a path without one gives the whole path.
std::string display_name(const std::filesystem::path& path);

}  // namespace ondrel
