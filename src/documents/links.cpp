#include "documents/links.hpp"

#include <array>
#include <cctype>

#include "platform/platform.hpp"

namespace ondrel {

namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"http", "https", "mailto"};

// The scheme up to its colon, or empty when the text has none.
std::string_view scheme_of(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = url.substr(0, colon);
  for (char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  }
  return std::isalpha(static_cast<unsigned char>(scheme.front())) ? scheme : std::string_view();
}

bool equals_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool is_openable_link(std::string_view url) {
  const std::string_view scheme = scheme_of(url);
  for (std::string_view known : kSchemes) {
    if (equals_lower(scheme, known)) return true;
  }
  return false;
}

void open_link(const std::string& url) {
  if (!is_openable_link(url)) return;
  // Schemes are case-insensitive, but some openers look handlers up as typed.
  std::string opened = url;
  for (std::size_t i = 0; opened[i] != ':'; ++i) {
    opened[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(opened[i])));
  }
  platform::open_url(opened);
}

}  // namespace ondrel
