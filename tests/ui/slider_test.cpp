#include "ui/slider.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ui
