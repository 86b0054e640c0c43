/*
 * Gates link clicks: a URL passes only when its scheme, the text before its first colon, matches
 * http, https or mailto in any letter case.
 */
#include "documents/links.hpp"

#include <algorithm>
#include <array>

#include "text/utf8.hpp"
#include "platform/platform.hpp"

namespace ondrel {

namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"http", "https", "mailto"};

}  // namespace

bool is_openable_link(std::string_view url) {
  // A URL with no colon, such as a relative path, has no scheme and is never opened.
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, colon);
  return std::any_of(kSchemes.begin(), kSchemes.end(),
                     [&](std::string_view known) { return utf8::equals_ascii_folded(scheme, known); });
}

void open_link(const std::string& url) {
  if (!is_openable_link(url)) return;
  // Schemes are case-insensitive, but some openers look handlers up as typed.
  std::string opened = url;
  for (std::size_t i = 0; opened[i] != ':'; ++i) {
    if (opened[i] >= 'A' && opened[i] <= 'Z') opened[i] = static_cast<char>(opened[i] - 'A' + 'a');
  }
  platform::open_url(opened);
}

}  // namespace ondrel
