#include "ui/lazy_column.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "ui/headless.hpp"
#include "ui/layout.hpp"

namespace ui {
namespace {

using test::Headless;

// Items of varied heights, some ending on a space (so no item spacing is
// due after them), in a 200-point-high child window.
struct Column {
  std::vector<std::uint64_t> keys;
  std::uint64_t layout = 1;
  bool some_empty = false;  // every fifth item places nothing
  float scroll = 0;
  int laid_out = 0;
  float end = 0;            // the region's height
  std::vector<float> tops;  // where each item went in the content, -1 when skipped

  explicit Column(std::size_t n) : keys(n) { std::iota(keys.begin(), keys.end(), 100); }

  static float height(std::uint64_t key) { return 10.0f + static_cast<float>(key % 7) * 5; }

  void draw(Context& ctx) {
    laid_out = 0;
    tops.assign(keys.size(), -1);
    ImGui::SetCursorScreenPos({0, 0});
    ImGui::BeginChild("clip", {300, 200});
    ImGui::SetScrollY(scroll);
    begin_region(ctx, {Flow::TopDown, false, false, -1, -1});
    LazyColumn column(ctx, 5, keys, layout);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (!column.begin_item(i)) continue;
      ++laid_out;
      if (some_empty && keys[i] % 5 == 0) {
        column.end_item();
        continue;
      }
      const ImRect r = allocate(ctx, {100, height(keys[i])});
      tops[i] = r.Min.y + ImGui::GetScrollY();
      if (keys[i] % 3 == 0) add_space(ctx, 4);
      column.end_item();
    }
    column.end();
    end = end_region(ctx).y;
    ImGui::EndChild();
  }
};

TEST(LazyColumn, SkippedItemsMoveTheLayoutOnByExactlyTheirExtent) {
  Headless h;
  Column c(500);
  h.frame([&] { c.draw(h.ctx); });
  EXPECT_EQ(c.laid_out, 500);  // nothing measured yet
  const float full_end = c.end;
  const std::vector<float> full_tops = c.tops;
  // The view starts right below an item that ends with a space, so no item
  // spacing is due after the skipped part.
  std::size_t first = 301;
  while (c.keys[first - 1] % 3 != 0) ++first;
  c.scroll = full_tops[first] + 1;
  for (int i = 0; i < 3; ++i) h.frame([&] { c.draw(h.ctx); });
  EXPECT_LT(c.laid_out, 30);  // only what the 200 points show
  EXPECT_EQ(c.tops[first - 1], -1);
  for (std::size_t i = 0; i < c.tops.size(); ++i) {
    if (c.tops[i] >= 0) {
      EXPECT_FLOAT_EQ(c.tops[i], full_tops[i]) << i;
    }
  }
  EXPECT_FLOAT_EQ(c.end, full_end);
}

// Items that place nothing take no room and no spacing, skipped or not,
// between items after which the spacing is due and items after which it
// isn't.
TEST(LazyColumn, ItemsThatPlaceNothingAreSkippedWithoutRoom) {
  Headless h;
  Column c(500);
  c.some_empty = true;
  h.frame([&] { c.draw(h.ctx); });
  const float full_end = c.end;
  const std::vector<float> full_tops = c.tops;
  for (const float scroll : {400.0f, 2000.0f, 5000.0f}) {
    c.scroll = scroll;
    for (int i = 0; i < 3; ++i) h.frame([&] { c.draw(h.ctx); });
    EXPECT_LT(c.laid_out, 40);
    int shown = 0;
    for (std::size_t i = 0; i < c.tops.size(); ++i) {
      if (c.tops[i] < 0) continue;
      ++shown;
      EXPECT_FLOAT_EQ(c.tops[i], full_tops[i]) << i;
    }
    EXPECT_GT(shown, 5);
    EXPECT_FLOAT_EQ(c.end, full_end);
  }
}

TEST(LazyColumn, OnlyChangedItemsAreMeasuredAgain) {
  Headless h;
  Column c(500);
  for (int i = 0; i < 3; ++i) h.frame([&] { c.draw(h.ctx); });
  const int visible = c.laid_out;
  // An item far below changes; another moves up by one place.
  c.keys[400] = 7;
  c.keys.erase(c.keys.begin() + 450);
  h.frame([&] { c.draw(h.ctx); });
  EXPECT_EQ(c.laid_out, visible + 1);
  const float lazy_end = c.end;
  c.layout = 2;  // every extent forgotten
  h.frame([&] { c.draw(h.ctx); });
  EXPECT_EQ(c.laid_out, 499);
  EXPECT_FLOAT_EQ(c.end, lazy_end);
}

TEST(LazyColumn, ItemsThatMovedFarKeepTheirExtent) {
  Headless h;
  Column c(500);
  for (int i = 0; i < 3; ++i) h.frame([&] { c.draw(h.ctx); });
  const int visible = c.laid_out;
  const float end = c.end;
  // A block cut and pasted further down, and the two ends swapped.
  const std::uint64_t moved = c.keys[300];
  c.keys.erase(c.keys.begin() + 300);
  c.keys.insert(c.keys.begin() + 480, moved);
  std::swap(c.keys[200], c.keys[490]);
  h.frame([&] { c.draw(h.ctx); });
  EXPECT_EQ(c.laid_out, visible);
  EXPECT_FLOAT_EQ(c.end, end);
}

}  // namespace
}  // namespace ui
