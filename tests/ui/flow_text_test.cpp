/*
 * Tests place_flow_text, which lays a run of text out word by word in a left-to-right region and
 * returns a piece with a rectangle for each part it places. The place helper runs the runs through
 * a settled frame in a wrapping row 200 wide with item spacing 8, so tests can compare the
 * positions. Within a run, words are a space apart; between runs lies the row spacing; a word
 * wider than the row breaks between characters; outside a wrapping row the text stays whole. A
 * hyperlink that wraps is checked for hover and click on its last line.
 */
#include "ui/flow_text.hpp"

#include <gtest/gtest.h>

#include "ui/headless.hpp"
#include "ui/hyperlink.hpp"
#include "ui/layout.hpp"
#include "ui/text.hpp"

namespace ui {
namespace {

using test::Headless;

constexpr float kRowWidth = 200;
const FontSpec kFont{kProportional, 16};

// Runs of text placed into one wrapping row 200 wide at (0, 0), spacing 8.
std::vector<std::vector<FlowPiece>> place(Headless& h, const std::vector<std::string_view>& runs) {
  std::vector<std::vector<FlowPiece>> out;
  h.settle([&] {
    // The body may run more than once, so only the last pass's pieces are kept.
    out.clear();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 6});
    ImGui::SetCursorScreenPos({0, 0});
    begin_region(h.ctx, {Flow::LeftToRight, true, true, kRowWidth, -1});
    for (std::string_view run : runs) out.push_back(place_flow_text(h.ctx, run, kFont));
    end_region(h.ctx);
    ImGui::PopStyleVar();
  });
  return out;
}

TEST(FlowText, ALongRunWrapsAtItsSpacesWithinTheRow) {
  Headless h;
  const auto runs = place(h, {"one two three four five six seven eight nine ten eleven twelve"});
  const auto& pieces = runs[0];
  // Twelve words give twelve pieces; the spaces between them get no piece of their own.
  ASSERT_EQ(pieces.size(), 12u);
  const float space = text_size(h.ctx, " ", kFont).x;
  int lines = 1;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(pieces[i].text);
    EXPECT_LE(pieces[i].rect.Max.x, kRowWidth);
    EXPECT_FLOAT_EQ(pieces[i].rect.GetWidth(), text_size(h.ctx, pieces[i].text, kFont).x);
    if (i == 0) continue;
    // Equal tops mean the two pieces share a line.
    if (pieces[i].rect.Min.y == pieces[i - 1].rect.Min.y) {
      // Within a run only its own spaces lie between words.
      EXPECT_NEAR(pieces[i].rect.Min.x - pieces[i - 1].rect.Max.x, space, 1e-3);
    } else {
      ++lines;
      EXPECT_EQ(pieces[i].rect.Min.x, 0);  // a new line starts at its word
    }
  }
  // The twelve words do not fit on fewer than three 200-wide lines.
  EXPECT_GE(lines, 3);
}

TEST(FlowText, RunsKeepTheRowSpacingBetweenThemAndAroundTheirSpaces) {
  Headless h;
  const auto runs = place(h, {"bold", ", plain ", "end", ""});
  const float space = text_size(h.ctx, " ", kFont).x;
  ASSERT_EQ(runs[1].size(), 2u);  // ",", "plain": spaces take room, not pieces
  // ", plain " has no leading space, so the gap after "bold" is only the row spacing of 8.
  EXPECT_FLOAT_EQ(runs[1][0].rect.Min.x - runs[0][0].rect.Max.x, 8);
  // The trailing space of ", plain " adds its own width to the spacing before "end".
  EXPECT_NEAR(runs[2][0].rect.Min.x - runs[1][1].rect.Max.x, space + 8, 1e-3);
  // An empty run still takes a place, of no width, as any widget does.
  ASSERT_EQ(runs[3].size(), 1u);
  EXPECT_FLOAT_EQ(runs[3][0].rect.Min.x - runs[2][0].rect.Max.x, 8);
  EXPECT_EQ(runs[3][0].rect.GetWidth(), 0);
}

TEST(FlowText, AWordWiderThanTheRowBreaksBetweenCharacters) {
  Headless h;
  // Eighty 'w's are far wider than 200, so the word must split over several lines, and the pieces
  // joined together give the word back.
  const std::string word(80, 'w');
  const auto runs = place(h, {"a", word});
  ASSERT_GE(runs[1].size(), 3u);
  std::string joined;
  for (const FlowPiece& p : runs[1]) {
    EXPECT_LE(p.rect.Max.x, kRowWidth);
    joined += p.text;
  }
  EXPECT_EQ(joined, word);
  EXPECT_EQ(runs[1][0].rect.Min.y, runs[0][0].rect.Min.y);  // it starts beside "a"
}

TEST(FlowText, OutsideAWrappingRowTheTextIsOneUncutPiece) {
  Headless h;
  std::vector<FlowPiece> pieces;
  h.settle([&] {
    ImGui::SetCursorScreenPos({0, 0});
    // Unlike place(), this region's second flag is false, and the text comes back as one piece
    // even though it is wider than the limit of 50.
    begin_region(h.ctx, {Flow::LeftToRight, false, true, 50, -1});
    pieces = place_flow_text(h.ctx, "a text much wider than its row", kFont);
    end_region(h.ctx);
  });
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_FLOAT_EQ(pieces[0].rect.GetWidth(), text_size(h.ctx, "a text much wider than its row", kFont).x);
}

TEST(Hyperlink, AWrappedLinkIsClickedOnAnyOfItsLines) {
  Headless h;
  Response link;
  int clicks = 0;
  const auto body = [&] {
    ImGui::SetCursorScreenPos({0, 0});
    begin_region(h.ctx, {Flow::LeftToRight, true, true, 120, -1});
    link = hyperlink(h.ctx, "a link that runs over several lines", "https://example.com", kFont, 77);
    end_region(h.ctx);
    if (link.clicked) ++clicks;
  };
  h.settle(body);
  ASSERT_GT(link.rect.GetHeight(), 40);  // more than one line
  // A point 5 inside the bottom-left corner of the link's bounds lies on its last line.
  const ImVec2 last_line{link.rect.Min.x + 5, link.rect.Max.y - 5};
  h.mouse.pos = last_line;
  h.frame(body);
  EXPECT_TRUE(link.hovered);
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  // A press and a release each take a frame of their own, and only the pair over the link counts
  // as one click.
  h.mouse.down = true;
  h.frame(body);
  h.mouse.down = false;
  h.frame(body);
  EXPECT_EQ(clicks, 1);
  // Pressed on the link but released beside it: no click.
  h.mouse.down = true;
  h.frame(body);
  h.mouse.pos = {300, 300};
  h.frame(body);
  h.mouse.down = false;
  h.frame(body);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ui
