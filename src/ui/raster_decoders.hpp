#pragma once
// One decoder per library, each reducing to the kept size (see
// picture_decoders.hpp) and refusing a header beyond the bounds before it
// allocates. Thread-safe; nothing for broken data.
#include <optional>
#include <span>

#include "ui/picture_decoders.hpp"

namespace ui {

// libjpeg-turbo, scaled by 1/2, 1/4 or 1/8 while decoding, then reduced.
std::optional<DecodedPicture> decode_jpeg(std::span<const unsigned char> bytes);
// libpng, row by row; an interlaced picture whole first.
std::optional<DecodedPicture> decode_png(std::span<const unsigned char> bytes);
// libwebp, scaled while decoding.
std::optional<DecodedPicture> decode_webp(std::span<const unsigned char> bytes);
// stb_image (GIF, its first frame, and BMP), whole first.
std::optional<DecodedPicture> decode_whole(std::span<const unsigned char> bytes);

}  // namespace ui
