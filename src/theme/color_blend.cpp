/*
 * Converts sRGB bytes to linear floats and back, and mixes two colours in linear light. Colour
 * channels travel through the curve, while alpha is mixed on its plain 0 to 1 scale and rounded
 * back to a byte.
 */
#include "theme/color_blend.hpp"

#include <algorithm>
#include <cmath>

namespace ondrel {

namespace {

// Rounds half up after clamping, so 127.5 becomes 128 and out-of-range values become 0 or 255.
std::uint8_t round_byte(float v) { return static_cast<std::uint8_t>(std::floor(std::clamp(v, 0.0f, 255.0f) + 0.5f)); }

}  // namespace

// The sRGB curve with constants chosen so that every byte survives the trip
// to linear and back unchanged.
float linear_from_srgb(std::uint8_t s) {
  // Bytes up to 10 lie on the straight segment; above that the power curve applies.
  if (s <= 10) return static_cast<float>(s) / 3294.6f;
  return std::pow((static_cast<float>(s) + 14.025f) / 269.025f, 2.4f);
}

std::uint8_t srgb_from_linear(float l) {
  if (l <= 0.0f) return 0;
  if (l <= 0.0031308f) return round_byte(3294.6f * l);
  // Linear values above 1 become 255 and those at or below 0 become 0.
  if (l <= 1.0f) return round_byte(269.025f * std::pow(l, 1.0f / 2.4f) - 14.025f);
  return 255;
}

Color32 blend_linear(Color32 a, Color32 b, float t) {
  const auto mix = [t](float x, float y) { return (1.0f - t) * x + t * y; };
  const auto channel = [&](std::uint8_t x, std::uint8_t y) {
    return srgb_from_linear(mix(linear_from_srgb(x), linear_from_srgb(y)));
  };
  const float alpha = mix(static_cast<float>(a.a) / 255.0f, static_cast<float>(b.a) / 255.0f);
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), round_byte(alpha * 255.0f)};
}

}  // namespace ondrel
