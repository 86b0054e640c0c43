#include "ui/slider.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "ui/headless.hpp"
#include "ui/layout.hpp"

namespace ui {
namespace {

TEST(Slider, ValueAtAPointSnapsToSteps) {
  const SliderOptions o{11, 26, 1, " px"};
  EXPECT_EQ(slider_value_at(0, 0, 150, o), 11);
  EXPECT_EQ(slider_value_at(150, 0, 150, o), 26);
  EXPECT_EQ(slider_value_at(-40, 0, 150, o), 11);
  EXPECT_EQ(slider_value_at(52, 0, 150, o), 16);  // 11 + 15 * 0.3467 = 16.2
}

TEST(Slider, DraggingTheRailChangesTheValueAndReleasingReportsLostFocus) {
  test::Headless h;
  float value = 16;
  SliderResponse r;
  const auto draw = [&] {
    ImGui::SetCursorScreenPos({100, 100});
    r = slider(h.ctx, "size", value, {11, 26, 1, " px", 120});
  };
  h.settle(draw);
  EXPECT_FALSE(r.changed);
  // The rail spans 100..220; its handle travels 111..209.
  h.mouse.pos = {209, 114};
  h.frame(draw);
  h.mouse.down = true;
  h.frame(draw);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(value, 26);
  h.mouse.pos = {111, 114};
  h.frame(draw);
  EXPECT_EQ(value, 11);
  h.mouse.down = false;
  h.frame(draw);
  EXPECT_TRUE(r.lost_focus);
  EXPECT_FALSE(r.changed);
}

// A slider whose place depends on its value, as in a right-aligned row where
// the value's text changes width.
struct MovingSlider {
  test::Headless h;
  float value = 16;
  SliderResponse r;
  float shift_per_step = 0;  // how far the slider moves per step of value
  std::size_t keys_left = 0;  // by the slider, in the last frame

  void frame() {
    h.frame([&] {
      ImGui::SetCursorScreenPos({100 + (value - 16) * shift_per_step, 100});
      r = slider(h.ctx, "size", value, {11, 26, 1, " px", 120});
      keys_left = h.ctx.input().key_presses.size();
    });
  }
  void settle() {
    for (int i = 0; i < 4; ++i) frame();
  }
  void move(ImVec2 to) {
    h.mouse.pos = to;
    frame();
  }
};

TEST(Slider, ADragStepsOncePerFixedDistanceWhileTheSliderMoves) {
  for (float shift : {0.0f, 3.0f, -3.0f}) {
    SCOPED_TRACE(shift);
    MovingSlider s;
    s.shift_per_step = shift;
    s.settle();
    // The handle (16 of 11..26) stands at 111 + 98 / 3 = 143.7; press there.
    s.move({143.7f, 114});
    s.h.mouse.down = true;
    s.frame();
    ASSERT_EQ(s.value, 16);
    // The handle travels 98 points for 15 steps: one step each 6.53 points,
    // on the rail as it stood at the press.
    for (int k = 1; k <= 6; ++k) {
      s.move({143.7f + 4.0f * static_cast<float>(k), 114});
      EXPECT_EQ(s.value, 16 + std::round(4.0f * static_cast<float>(k) / (98.0f / 15.0f))) << k;
    }
    s.move({143.7f - 20, 114});
    EXPECT_EQ(s.value, 13);
    s.move({143.7f, 114});
    EXPECT_EQ(s.value, 16);
    s.h.mouse.down = false;
    s.frame();
  }
}

TEST(Slider, DraggingTheValueStepsOnceEveryFourPoints) {
  MovingSlider s;
  s.shift_per_step = 5;
  s.settle();
  const ImVec2 box(250, 114);  // the value's box, right of the rail
  s.move(box);
  s.h.mouse.down = true;
  s.frame();
  EXPECT_EQ(s.value, 16);
  const std::pair<float, float> moves[] = {{3, 16}, {4, 17}, {9, 18}, {12, 19}, {-4, 15}, {-3, 16}, {-400, 11}, {0, 16}};
  for (const auto& [dx, expected] : moves) {
    s.move({box.x + dx, box.y});
    EXPECT_EQ(s.value, expected) << dx;
  }
}

TEST(Slider, OncePressedTheKeysStepIt) {
  MovingSlider s;
  s.settle();
  const auto key = [&](int k) {
    s.h.ctx.input().key_presses.push_back({k, 0});
    s.frame();
  };
  key(GLFW_KEY_RIGHT);
  EXPECT_EQ(s.value, 16);  // not pressed yet: the key is left to others
  EXPECT_EQ(s.keys_left, 1u);

  s.move({250, 114});  // a click on the value gives it the keyboard
  s.h.mouse.down = true;
  s.frame();
  s.h.mouse.down = false;
  s.frame();
  EXPECT_TRUE(s.r.has_focus);
  const std::pair<int, float> keys[] = {{GLFW_KEY_RIGHT, 17}, {GLFW_KEY_UP, 18},  {GLFW_KEY_LEFT, 17},
                                        {GLFW_KEY_DOWN, 16},  {GLFW_KEY_END, 26}, {GLFW_KEY_UP, 26},
                                        {GLFW_KEY_HOME, 11},  {GLFW_KEY_DOWN, 11}};
  for (const auto& [k, expected] : keys) {
    key(k);
    EXPECT_EQ(s.value, expected) << k;
    EXPECT_EQ(s.keys_left, 0u);
  }
  key(GLFW_KEY_RIGHT);
  EXPECT_TRUE(s.r.changed);
  key(GLFW_KEY_A);  // other keys pass
  EXPECT_EQ(s.keys_left, 1u);

  // A click elsewhere takes the keyboard away again.
  s.move({600, 500});
  s.h.mouse.down = true;
  s.frame();
  EXPECT_TRUE(s.r.lost_focus);
  s.h.mouse.down = false;
  s.frame();
  EXPECT_FALSE(s.r.has_focus);
  key(GLFW_KEY_RIGHT);
  EXPECT_EQ(s.value, 12);
}

}  // namespace
}  // namespace ui
