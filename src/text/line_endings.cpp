#include "text/line_endings.hpp"

namespace ondrel::text {

std::string_view line_ending_of(std::string_view text) {
  const std::size_t feed = text.find('\n');
  return feed != std::string_view::npos && feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace ondrel::text
