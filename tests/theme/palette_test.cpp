/*
 * Tests palette choice and colour scaling. resolve_palette asks the system hook whether dark is
 * preferred only for the System theme. Both palettes keep every colour opaque except the shadow.
 * scale_color multiplies all four channels, alpha included, rounds half up and clamps the result.
 */
#include "theme/palette.hpp"

#include <gtest/gtest.h>

#include "support/scoped_hooks.hpp"

namespace ondrel {
namespace {

using test::ScopedHooks;

struct ResolveCase {
  Theme theme;
  bool system_dark;
  bool expect_dark;
  int expect_questions;  // how often the system is asked
};

TEST(ResolvePalette, AsksTheSystemOnlyForSystemTheme) {
  const ResolveCase cases[] = {
      {Theme::Light, true, false, 0},  {Theme::Dark, false, true, 0},
      {Theme::System, true, true, 1},  {Theme::System, false, false, 1},
  };
  for (const ResolveCase& c : cases) {
    // Folds the theme and the system's answer into one number, so the trace tells a failing case
    // apart.
    SCOPED_TRACE(static_cast<int>(c.theme) * 10 + c.system_dark);
    int questions = 0;
    // The hook counts every question, which lets the test check that the Light and Dark themes
    // never ask the system.
    ScopedHooks hooks(platform::Hooks{.system_prefers_dark = [&] {
      ++questions;
      return c.system_dark;
    }});
    const auto [palette, is_dark] = resolve_palette(c.theme);
    EXPECT_EQ(is_dark, c.expect_dark);
    EXPECT_EQ(palette, c.expect_dark ? dark_palette : light_palette);
    EXPECT_EQ(questions, c.expect_questions);
  }
}

TEST(Palettes, OnlyTheShadowIsTranslucent) {
  for (const Palette* p : {&light_palette, &dark_palette}) {
    const Color32 opaque[] = {p->background, p->surface, p->surface_alt, p->hover, p->active,
                              p->border,     p->text,    p->text_secondary, p->text_muted, p->accent,
                              p->accent_hover, p->on_accent, p->danger, p->warning, p->window};
    for (const Color32& c : opaque) EXPECT_EQ(c.a, 255);
  }
  // Premultiplied black: the colour channels stay zero.
  EXPECT_EQ(light_palette.shadow, (Color32{0, 0, 0, 50}));
  EXPECT_EQ(dark_palette.shadow, (Color32{0, 0, 0, 140}));
}

TEST(ScaleColor, RoundsHalfUpAndHoldsToTheChannelRange) {
  // Alpha is scaled too: 255 * 0.35 is 89.25, giving 89, and 255 * 0.18 is 45.9, giving 46.
  const struct {
    Color32 in;
    float factor;
    Color32 out;
  } cases[] = {
      {light_palette.accent, 0.35f, {7, 58, 26, 89}},
      {dark_palette.accent, 0.35f, {11, 75, 34, 89}},  // 30 * 0.35 is 10.5 in float
      {light_palette.accent, 0.18f, {4, 30, 13, 46}},
      {dark_palette.accent, 0.18f, {5, 39, 17, 46}},
      {{10, 20, 30, 255}, 1.0f, {10, 20, 30, 255}},
      {{10, 200, 0, 255}, 2.0f, {20, 255, 0, 255}},
      {{10, 200, 0, 255}, -1.0f, {0, 0, 0, 0}},
      {{10, 200, 0, 255}, 0.0f, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    // Results stay within 0..255: a factor of 2 takes 200 to 255, and a factor of -1 or 0 zeroes
    // every channel.
    EXPECT_EQ(scale_color(c.in, c.factor), c.out);
  }
}

}  // namespace
}  // namespace ondrel
