#include "panels/outline_panel.hpp"

#include <gtest/gtest.h>


#include "ui/run_probe.hpp"
#include "ui/test_probe_ranges.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"
#include "app/app_frames.hpp"

namespace ondrel {
namespace {

using ui::test::DrawnText;

// The whole program with the outline on, showing one document.
class Outline {
 public:
  Outline() { f.app.settings.show_outline_panel = true; }

  void show(std::string markdown) {
    f.app.document.replace(std::move(markdown));
    for (int i = 0; i < 4; ++i) f.frame();
  }
  ImRect area() {
    const float width = ui::side_panel_width(f.ctx, outline_panel_options(f.app.palette));
    return {{0, 90}, {width, 780}};
  }
  // The runs of text the outline drew, top to bottom.
  std::vector<DrawnText> lines() {
    std::vector<DrawnText> in;
    for (const DrawnText& t : ui::test::drawn_texts()) {
      if (area().Contains(t.pen)) in.push_back(t);
    }
    return in;
  }
  // The texts drawn in `color`, a space between runs.
  std::string text_in(Color32 color) {
    std::string out;
    for (const DrawnText& t : lines()) {
      if (t.color == to_imgui(color)) out += (out.empty() ? "" : " ") + t.text;
    }
    return out;
  }
  // A point in the middle of the line's row, 30 high.
  static ImVec2 on(const DrawnText& t) { return {60, t.pen.y + 6}; }

  test::AppFrames f;
};

TEST(OutlinePanel, WithoutHeadingsShowsTheEmptyState) {
  Outline o;
  o.show("Just a paragraph.\n");
  const Palette& p = o.f.app.palette;
  EXPECT_EQ(o.text_in(p.text_secondary), "No headings yet");
  EXPECT_EQ(o.text_in(p.text_muted), "Start a line with # to add one");
}

TEST(OutlinePanel, EntriesIndentThirteenPerLevelAfterSix) {
  Outline o;
  o.show("# a\n## b\n### c\n#### d\n##### e\n###### f\n");
  const auto lines = o.lines();
  ASSERT_EQ(lines.size(), 6u);
  // The row's left edge, from the hover fill of the first row.
  o.f.mouse = Outline::on(lines[0]);
  o.f.frame();
  const auto fills = ui::test::color_blobs(to_imgui(o.f.app.palette.hover), o.area());
  ASSERT_EQ(fills.size(), 1u);
  // An anti-aliased fill keeps its own colour half a point inside its edge.
  EXPECT_NEAR(fills[0].GetHeight() + 1, 30, 0.01f);
  const float row_left = fills[0].Min.x - 0.5f;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].text);
    EXPECT_NEAR(lines[i].pen.x - row_left, 6 + 13 * static_cast<float>(i), 0.01f);
  }
}

TEST(OutlinePanel, FontsByLevel) {
  Outline o;
  o.show("# a\n## b\n### c\n#### d\n");
  const std::pair<const char*, float> fonts[] = {
      {kHarmonySemibold, 13.5f}, {kHarmonySemibold, 13.0f}, {ui::kProportional, 12.5f}, {ui::kProportional, 12.5f}};
  const auto lines = o.lines();
  ASSERT_EQ(lines.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].font, o.f.ctx.fonts().get(fonts[i].first, fonts[i].second));
    EXPECT_EQ(lines[i].color, to_imgui(o.f.app.palette.text_secondary));
  }
}

TEST(OutlinePanel, AClickNamesTheHeadingAndChangesNothingElse) {
  Outline o;
  o.show("# Alpha\n\ntext\n\n## Beta\n");
  const auto lines = o.lines();
  ASSERT_EQ(lines.size(), 2u);
  const App before = o.f.app;
  o.f.click(Outline::on(lines[1]));
  EXPECT_EQ(o.f.app.status, (StatusMessage{StatusMessage::JumpTo, "Beta"}));
  EXPECT_EQ(o.f.app.document.text(), before.document.text());
  EXPECT_EQ(o.f.app.selection, before.selection);
  EXPECT_EQ(o.f.app.dirty, before.dirty);
  EXPECT_EQ(o.f.app.settings, before.settings);
  EXPECT_EQ(o.f.app.current_file, before.current_file);
  EXPECT_EQ(o.f.app.outline, before.outline);
}

TEST(OutlinePanel, ScrolledFarDownTheRowsStayInStep) {
  Outline o;
  std::string doc;
  for (int i = 1; i <= 300; ++i) doc += "# H" + std::to_string(i) + "\n";
  o.show(doc);
  o.f.mouse = {60, 400};
  o.f.ctx.io().MouseWheel = -1000;  // to the end
  o.f.frame();
  o.f.ctx.io().MouseWheel = 0;
  for (int i = 0; i < 3; ++i) o.f.frame();
  const auto lines = o.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.size(), 30u);  // only the rows in view are drawn
  EXPECT_EQ(lines.back().text, "H300");
  o.f.click(Outline::on(lines.back()));
  EXPECT_EQ(o.f.app.status, (StatusMessage{StatusMessage::JumpTo, "H300"}));
}

}  // namespace
}  // namespace ondrel
