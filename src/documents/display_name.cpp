#include "documents/display_name.hpp"

#include <type_traits>

#include "text/utf8.hpp"

namespace ondrel {

std::string path_text(const std::filesystem::path& path) {
  if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
    // The native bytes, which need not be UTF-8 at all.
    return utf8::sanitize(path.native());
  } else {
    const std::u8string bytes = path.u8string();
    return utf8::sanitize(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
}

std::string display_name(const std::filesystem::path& path) {
  std::filesystem::path name = path.filename();
  // "notes/" names the folder notes, as it does for the file system.
  if (name.empty() && path.has_relative_path()) name = path.parent_path().filename();
  return path_text(name.empty() ? path : name);
}

}  // namespace ondrel
