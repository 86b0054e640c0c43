#include "ui/response.hpp"

#include <gtest/gtest.h>

#include "ui/headless.hpp"
#include "ui/layout.hpp"

namespace ui {
namespace {

using test::Headless;

// Two buttons under fixed names after a number of nameless items that
// changes from frame to frame (off to the side: the buttons stay put).
void scene(Context& ctx, int before) {
  for (int i = 0; i < before; ++i) sense_click(ctx, ImRect({600, 600}, {610, 610}));
  sense_click(ctx, allocate(ctx, {40, 20}), "apply");
  sense_click(ctx, allocate(ctx, {40, 20}), "cancel");
}

TEST(ItemRegistry, NamedItemsKeepTheirIdsWhateverWasDrawnBefore) {
  Headless h;
  record_items(h.ctx, true);
  h.frame([&] { scene(h.ctx, 0); });
  const ItemRecord* apply = find_item(h.ctx, "apply");
  ASSERT_NE(apply, nullptr);
  const ImGuiID first = apply->id;
  EXPECT_NE(find_item(h.ctx, "cancel")->id, first);
  h.frame([&] { scene(h.ctx, 3); });
  apply = find_item(h.ctx, "apply");
  ASSERT_NE(apply, nullptr);
  EXPECT_EQ(apply->id, first);
  EXPECT_EQ(find_item(h.ctx, first), apply);
  EXPECT_EQ(apply->window, "test");
  // Nameless items still take the order of calls: they are recorded too.
  EXPECT_EQ(recorded_items(h.ctx).size(), 5u);
}

TEST(ItemRegistry, ReportsWhatTheItemReportedAndItsPlace) {
  Headless h;
  record_items(h.ctx, true);
  h.frame([&] { scene(h.ctx, 0); });
  const ImRect rect = find_item(h.ctx, "cancel")->response.rect;
  EXPECT_EQ(rect.GetSize(), ImVec2(40, 20));
  h.mouse.pos = rect.GetCenter();
  h.frame([&] { scene(h.ctx, 0); });
  EXPECT_TRUE(find_item(h.ctx, "cancel")->response.hovered);
  EXPECT_FALSE(find_item(h.ctx, "apply")->response.hovered);
  h.mouse.down = true;
  h.frame([&] { scene(h.ctx, 0); });
  h.mouse.down = false;
  // The press survives more items drawn before it in the release's frame.
  h.frame([&] { scene(h.ctx, 2); });
  EXPECT_TRUE(find_item(h.ctx, "cancel")->response.clicked);
}

TEST(ItemRegistry, FindsNothingWhileOffAndNamesTwinIds) {
  Headless h;
  h.frame([&] { scene(h.ctx, 1); });
  EXPECT_EQ(find_item(h.ctx, "apply"), nullptr);
  EXPECT_TRUE(recorded_items(h.ctx).empty());

  record_items(h.ctx, true);
  h.frame([&] {
    scene(h.ctx, 0);
    sense_click(h.ctx, allocate(h.ctx, {40, 20}), "apply");  // a second "apply" in the same scope
    sense_hover(h.ctx, allocate(h.ctx, {40, 20}), "label");  // labels may repeat
    sense_hover(h.ctx, allocate(h.ctx, {40, 20}), "label");
  });
  EXPECT_EQ(find_items(h.ctx, "apply").size(), 2u);
  const auto twins = duplicate_items(h.ctx);
  ASSERT_EQ(twins.size(), 2u);
  EXPECT_EQ(twins[0]->name, "apply");
  EXPECT_FALSE(find_item(h.ctx, "label")->interactive);
}

}  // namespace
}  // namespace ui
