/*
 * Defines the fixed light and dark palettes, picks one for a theme, and scales colours by a
 * factor. Palette colours are opaque except the shadows, which are black with only alpha set.
 */
#include "theme/palette.hpp"

#include "platform/platform.hpp"

namespace ondrel {

namespace {

// 0xf8f9fb gives r 0xf8, g 0xf9, b 0xfb; each cast keeps the low byte of its shift, and alpha is
// 255.
constexpr Color32 rgb(std::uint32_t hex) {
  return Color32{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                 static_cast<std::uint8_t>(hex), 255};
}

// Premultiplied black: only the alpha channel carries anything.
constexpr Color32 black_alpha(std::uint8_t alpha) { return Color32{0, 0, 0, alpha}; }

}  // namespace

const Palette light_palette{
    .background = rgb(0xf8f9fb),
    .surface = rgb(0xffffff),
    .surface_alt = rgb(0xeef0f3),
    .hover = rgb(0xe3e6eb),
    .active = rgb(0xd7dbe1),
    .border = rgb(0xdde1e6),
    .text = rgb(0x14171a),
    .text_secondary = rgb(0x535b66),
    .text_muted = rgb(0x8b939e),
    .accent = rgb(0x15a64a),
    .accent_hover = rgb(0x128f40),
    .on_accent = rgb(0xffffff),
    .danger = rgb(0xd63b4c),
    .warning = rgb(0xb87a14),
    .window = rgb(0xffffff),
    .shadow = black_alpha(50),
};

const Palette dark_palette{
    .background = rgb(0x0f1114),
    .surface = rgb(0x15181c),
    .surface_alt = rgb(0x1d2127),
    .hover = rgb(0x262b33),
    .active = rgb(0x2f353f),
    .border = rgb(0x2a3038),
    .text = rgb(0xf2f4f6),
    .text_secondary = rgb(0xa9b1bc),
    .text_muted = rgb(0x6e7784),
    .accent = rgb(0x1ed760),
    .accent_hover = rgb(0x3ce87a),
    .on_accent = rgb(0x0a140e),
    .danger = rgb(0xf5717f),
    .warning = rgb(0xf2b85c),
    .window = rgb(0x22272e),
    .shadow = black_alpha(140),
};

std::pair<Palette, bool> resolve_palette(Theme theme) {
  bool dark = false;
  switch (theme) {
    case Theme::Light: dark = false; break;
    case Theme::Dark: dark = true; break;
    // The operating system is asked on every call, so a change there shows at the next resolve.
    case Theme::System: dark = platform::system_prefers_dark(); break;
  }
  // The chosen palette is returned by value, together with whether it is the dark one.
  return {dark ? dark_palette : light_palette, dark};
}

namespace {

std::uint8_t scale_channel(std::uint8_t channel, float factor) {
  // Single-precision steps on purpose: 30 * 0.35f rounds to exactly 10.5 in
  // float and so gives 11, which double arithmetic would turn into 10.
  const float product = static_cast<float>(channel) * factor;
  const float rounded = product + 0.5f;
  // Zero, negative products and NaN all fail this test and give 0.
  if (!(rounded > 0.0f)) return 0;  // also NaN
  if (rounded >= 255.0f) return 255;
  // Truncating after adding 0.5 rounds half up: channel 255 times 0.5 gives 127.5, then 128.0,
  // then 128.
  return static_cast<std::uint8_t>(rounded);
}

}  // namespace

// Alpha is scaled like the colour channels, so a factor of 0.5 also halves opacity.
Color32 scale_color(Color32 c, float factor) {
  return Color32{scale_channel(c.r, factor), scale_channel(c.g, factor), scale_channel(c.b, factor),
                 scale_channel(c.a, factor)};
}

}  // namespace ondrel
