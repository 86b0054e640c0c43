/*
 * Finds a compiled-in file's bytes by exact name; the first match wins.
 */
#include "assets/assets.hpp"

namespace ondrel::assets {

std::optional<std::span<const unsigned char>> find(std::string_view name) {
  for (const Asset& a : all()) {
    if (name == a.name) return a.bytes;
  }
  return std::nullopt;
}

}  // namespace ondrel::assets
