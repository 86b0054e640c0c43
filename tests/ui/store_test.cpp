#include "ui/store.hpp"

#include <gtest/gtest.h>

#include "ui/input.hpp"

namespace ui {
namespace {

TEST(Store, RoundTripsGeometryMemoryAndToolkitSettings) {
  StoreContents contents;
  contents.window = WindowGeometry{-20, 40, 1180, 780, true};
  contents.memory.set("panel.files.width", 250.5);
  contents.memory.set("panel.preview.width", 430);
  contents.imgui_ini = "[Window][Settings]\nPos=10,20\n";
  EXPECT_EQ(StoreContents::parse(contents.serialize()), contents);
}

TEST(Store, DamagedTextGivesWhatCanBeRead) {
  const StoreContents a = StoreContents::parse("window x y\nfoo 12\nbar notanumber\n\x01\x02");
  EXPECT_FALSE(a.window);
  EXPECT_EQ(a.memory.get("foo", 0), 12);
  EXPECT_FALSE(a.memory.contains("bar"));
  EXPECT_EQ(StoreContents::parse(""), StoreContents{});
}

TEST(FrameInput, ConsumingACtrlKeyRemovesEveryPressOfIt) {
  FrameInput input;
  input.key_presses = {{83, kModCtrl}, {83, 0}, {83, kModCtrl | kModShift}, {79, kModCtrl}};
  EXPECT_EQ(input.consume_ctrl_key(83), 2);
  ASSERT_EQ(input.key_presses.size(), 2u);
  EXPECT_EQ(input.key_presses[0].mods, 0);
  EXPECT_EQ(input.consume_ctrl_key(83), 0);
}

}  // namespace
}  // namespace ui
