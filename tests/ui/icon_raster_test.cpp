#include "ui/icon_raster.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "assets/assets.hpp"
#include "platform/svg_drawing.hpp"
#include "ui/icon_drawing.hpp"

namespace ui {
namespace {

struct Difference {
  double mean = 0;  // of |alpha − reference alpha| over all pixels
  int max = 0;
  int inked = 0;    // reference pixels with any ink
};

// Against the SVG library's drawing of the same bytes, as the rasteriser
// process draws it.
Difference compare(const DecodedPicture& ours, const std::vector<std::uint8_t>& reference) {
  Difference d;
  const std::size_t pixels = static_cast<std::size_t>(ours.width) * static_cast<std::size_t>(ours.height);
  double sum = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const int diff = std::abs(static_cast<int>(ours.rgba[i * 4 + 3]) - static_cast<int>(reference[i * 4 + 3]));
    sum += diff;
    d.max = std::max(d.max, diff);
    if (reference[i * 4 + 3] != 0) ++d.inked;
  }
  d.mean = sum / static_cast<double>(pixels);
  return d;
}

// Every built-in drawing, at the sizes icons are drawn and at one that is not
// square, against the SVG library's raster of the same file. The bounds
// leave room for the two anti-aliasing rasterisers, and fail on a cap that
// is not round (square caps: max 125), mitred joins (max 237), an arc drawn
// as a line or with its sweep reversed (mean 17 and more).
TEST(IconRaster, EveryBuiltInDrawingLooksAsTheSvgLibraryDrawsIt) {
  constexpr double kMaxMean = 3.0;
  constexpr int kMaxPixel = 64;
  const std::pair<int, int> sizes[] = {{16, 16}, {18, 18}, {24, 24}, {36, 36}, {30, 20}};
  IconRasteriser rasteriser;
  bool any = false;
  for (const ondrel::assets::Asset& asset : ondrel::assets::all()) {
    if (!std::string_view(asset.name).ends_with(".svg")) continue;
    any = true;
    SCOPED_TRACE(asset.name);
    const DrawingParse parsed = parse_drawing(asset.bytes);
    ASSERT_TRUE(parsed.drawing.has_value()) << parsed.error;
    for (const auto& [width, height] : sizes) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      const auto ours = rasteriser.rasterise(*parsed.drawing, width, height);
      const auto reference = ondrel::platform::draw_svg(asset.bytes, width, height);
      ASSERT_TRUE(ours.has_value());
      ASSERT_TRUE(reference.has_value());
      ASSERT_EQ(ours->width, width);
      ASSERT_EQ(ours->height, height);
      ASSERT_EQ(ours->rgba.size(), static_cast<std::size_t>(width * height * 4));
      const Difference d = compare(*ours, *reference);
      EXPECT_GT(d.inked, 10);
      EXPECT_LE(d.mean, kMaxMean);
      EXPECT_LE(d.max, kMaxPixel);
      // White, so the tint it is drawn with is exactly its colour.
      for (std::size_t p = 0; p < ours->rgba.size(); p += 4) {
        ASSERT_EQ(ours->rgba[p], 255);
        ASSERT_EQ(ours->rgba[p + 1], 255);
        ASSERT_EQ(ours->rgba[p + 2], 255);
      }
    }
  }
  EXPECT_TRUE(any);
}

TEST(IconRaster, ADotIsDrawnWhereAPathGoesNowhereAndNothingBeyondTheLimits) {
  static const char kSvg[] =
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' fill='none' stroke='#ffffff' "
      "stroke-width='4' stroke-linecap='round'><path d='M5 5z'/></svg>";
  const auto bytes = std::span(reinterpret_cast<const unsigned char*>(kSvg), sizeof kSvg - 1);
  const DrawingParse parsed = parse_drawing(bytes);
  ASSERT_TRUE(parsed.drawing.has_value()) << parsed.error;
  IconRasteriser rasteriser;
  const auto dot = rasteriser.rasterise(*parsed.drawing, 10, 10);
  ASSERT_TRUE(dot.has_value());
  EXPECT_EQ(dot->rgba[(5 * 10 + 5) * 4 + 3], 255);  // inside the disc of radius 2
  EXPECT_EQ(dot->rgba[(1 * 10 + 1) * 4 + 3], 0);
  const auto reference = ondrel::platform::draw_svg(bytes, 10, 10);
  ASSERT_TRUE(reference.has_value());
  EXPECT_LE(compare(*dot, *reference).max, 64);
  EXPECT_FALSE(rasteriser.rasterise(*parsed.drawing, 4097, 4096).has_value());
  EXPECT_FALSE(rasteriser.rasterise(*parsed.drawing, 0, 10).has_value());
}

}  // namespace
}  // namespace ui
