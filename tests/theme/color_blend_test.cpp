#include "theme/color_blend.hpp"

#include <gtest/gtest.h>

#include "theme/palette.hpp"

namespace ondrel {
namespace {

TEST(ColorBlend, EveryByteSurvivesTheTripThroughLinearLight) {
  for (int s = 0; s < 256; ++s) {
    EXPECT_EQ(srgb_from_linear(linear_from_srgb(static_cast<std::uint8_t>(s))), s);
  }
}

TEST(ColorBlend, EndsAreTheColoursThemselvesAndTheMiddleIsLinear) {
  for (const Palette* p : {&light_palette, &dark_palette}) {
    EXPECT_EQ(blend_linear(p->active, p->accent, 0), p->active);
    EXPECT_EQ(blend_linear(p->active, p->accent, 1), p->accent);
  }
  // Half of black and white in linear light is brighter than byte 128.
  const Color32 mid = blend_linear({0, 0, 0, 255}, {255, 255, 255, 255}, 0.5f);
  EXPECT_EQ(mid, (Color32{188, 188, 188, 255}));
}

}  // namespace
}  // namespace ondrel
