#pragma once
// The SVG library's drawing of SVG bytes, for the rasteriser process (and
// tests that compare with it); the program itself never links the library.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace ondrel::platform {

// The drawing's own size in pixels (its width and height, else its view box).
std::optional<std::pair<double, double>> svg_drawing_size(std::span<const unsigned char> bytes);

// The whole drawing scaled into width × height pixels, aspect ratio kept and
// centred: RGBA with straight alpha. None when the bytes are no drawing or
// the size is not positive.
std::optional<std::vector<std::uint8_t>> draw_svg(std::span<const unsigned char> bytes, int width, int height);

}  // namespace ondrel::platform
