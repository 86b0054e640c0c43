#pragma once
// Files compiled into the program (icons, fonts). The bytes live in constant
// data for the whole run; each entry is followed by one NUL byte that the
// size leaves out, so SVG texts can be read as C strings.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace ondrel::assets {

struct Asset {
  const char* name;  // file name, e.g. "bold.svg"
  std::span<const unsigned char> bytes;
};

std::span<const Asset> all();
std::optional<std::span<const unsigned char>> find(std::string_view name);

}  // namespace ondrel::assets
