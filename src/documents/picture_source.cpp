/*
 * Turns a picture source written in the preview into a URI. The base folder is the open file's
 * parent folder, else the given folder. Sources without a known scheme become file URIs with
 * forward slashes.
 */
#include "documents/picture_source.hpp"

#include <algorithm>

#include "text/utf8.hpp"
#include "documents/display_name.hpp"

namespace ondrel {

namespace fs = std::filesystem;

std::optional<fs::path> picture_base_folder(const std::optional<fs::path>& current_file,
                                            const std::optional<fs::path>& folder) {
  if (current_file && current_file->has_parent_path()) return current_file->parent_path();
  return folder;
}

std::string picture_uri(std::string_view source, const std::optional<fs::path>& base_folder) {
  const std::string_view trimmed = utf8::trim_white_space(source);
  constexpr std::string_view kSchemes[] = {"http://", "https://", "file://", "bytes://", "data:"};
  for (std::string_view scheme : kSchemes) {
    if (trimmed.starts_with(scheme)) return std::string(trimmed);
  }
  fs::path path{std::string(trimmed)};
  if (!path.is_absolute() && base_folder) path = *base_folder / path;
  std::string text = path_text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  return (text.starts_with('/') ? "file://" : "file:///") + text;
}

}  // namespace ondrel
