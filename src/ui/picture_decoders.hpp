#pragma once
// Turning picture bytes into pixels: PNG, JPEG, GIF (its first frame), BMP
// and WebP on any thread; SVG rasterised at the size it is drawn. Pixels are
// RGBA with straight alpha, rows top to bottom.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ui {

enum class PictureFormat { Png, Jpeg, Gif, Bmp, Webp, Svg, Unknown };

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Largest side accepted; larger pictures are refused rather than allocated.
inline constexpr int kMaxPictureSide = 16384;

// By the bytes, not the name: the first bytes of each format, or markup
// whose first element is an <svg>.
PictureFormat sniff_picture(std::span<const unsigned char> bytes);

// Thread-safe. Nothing for SVG, unknown or broken data.
std::optional<DecodedPicture> decode_raster(std::span<const unsigned char> bytes);

// The drawing's own size in pixels (its width and height, else its view box).
std::optional<std::pair<double, double>> svg_size(std::span<const unsigned char> bytes);

// The whole drawing scaled into width × height pixels, aspect ratio kept and
// centred. GUI thread.
std::optional<DecodedPicture> rasterise_svg(std::span<const unsigned char> bytes, int width, int height);

}  // namespace ui
