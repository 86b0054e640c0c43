#include "documents/display_name.hpp"

#include <string_view>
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

namespace {

constexpr std::string_view kMark = "\uFFFD";

// Unicode's control characters (C0, DEL, C1), in valid UTF-8, as the mark.
std::string mark_control_characters(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) {
      out += kMark;
    } else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
      out += kMark;  // U+0080 to U+009F: a continuation byte always follows 0xC2
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string shown_path(const std::filesystem::path& path) { return mark_control_characters(path_text(path)); }

std::string display_name(const std::filesystem::path& path) {
  std::filesystem::path name = path.filename();
  // "notes/" names the folder notes, as it does for the file system.
  if (name.empty() && path.has_relative_path()) name = path.parent_path().filename();
  return shown_path(name.empty() ? path : name);
}

}  // namespace ondrel
