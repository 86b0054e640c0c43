/*
 * Derives the preview's heading sizes and list-item marker texts from the body size.
 */
#include "documents/preview_metrics.hpp"

namespace ondrel {

float heading_size(float body_size, unsigned level) {
  // With a body of 16 points, level 1 gives 16 + 6 × 2.5 = 31 and level 6 gives 18.5.
  return body_size + (7.0f - static_cast<float>(level)) * 2.5f;
}

std::string list_marker(bool ordered, std::size_t number) {
  if (!ordered) return "\xE2\x80\xA2";  // •
  return std::to_string(number) + ".";
}

}  // namespace ondrel
