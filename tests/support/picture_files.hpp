#pragma once
// Picture files written by the same libraries the program reads them with,
// a row at a time, so a test or benchmark makes a camera-sized photo
// without holding it whole, and a hostile one lying in its header.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondrel::test {

// Fills one row of `width` pixels: RGB (3 bytes each) for JPEG, the PNG's
// own layout for PNG.
using RowFill = std::function<void(int y, std::uint8_t* row)>;

// JPEG of RGB rows, baseline or progressive.
std::string write_jpeg(int width, int height, const RowFill& fill, int quality = 85, bool progressive = false);

struct PngKind {
  int colour = 6;  // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  int depth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> palette;       // RGB triples, for colour type 3
  std::vector<std::uint8_t> transparency;  // tRNS: alpha per palette entry
  int compression = 6;
};
std::string write_png(int width, int height, const PngKind& kind, const RowFill& fill);
// The signature and a header that claims `width` × `height`, and no pixels.
std::string png_header_only(int width, int height);

// Lossy WebP of RGB pixels, `width` × `height` × 3 bytes.
std::string write_webp(int width, int height, const std::vector<std::uint8_t>& rgb, float quality = 80);

// A photo-like RGB row: smooth colour across the picture, with grain, so
// files come out about the size a camera's do.
void photo_row(int width, int height, int y, std::uint8_t* rgb);

// Drawings the SVG library takes long over: `levels` of <use> elements each
// drawing the one before twice (2 KB at 25 levels); a turbulence filter of a
// million octaves (300 bytes); `count` rectangles (40 bytes each); `count`
// wide blurs of the whole drawing.
std::string doubled_uses_svg(int levels);
std::string turbulence_svg();
std::string many_shapes_svg(int count);
std::string blurs_svg(int count);

}  // namespace ondrel::test
