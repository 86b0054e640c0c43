/*
 * Checks that the kept forms of the text widgets draw exactly what laying out the whole text
 * draws. The test captures every triangle corner of the last frame and compares the lists value
 * for value, along with where the next item lands. draw places a body scrolled up by a given
 * amount in a column of a given width and runs it through settle, so fonts are baked before the
 * corners are read. Changing the width or the key must make the kept widgets lay out again.
 * wrap_lines and paint_text are also checked on very long lines.
 */
#include "ui/long_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/flow_text.hpp"
#include "ui/headless.hpp"
#include "ui/layout.hpp"
#include "ui/text.hpp"

namespace ui {
namespace {

using test::Headless;

const FontSpec kCode{kMonospace, 14.4f};
const FontSpec kBody{kProportional, 16};
const FontSpec kBold{kProportional, 16, true};

// Every triangle corner the last frame drew, in drawing order.
struct Corner {
  float x, y, u, v;
  ImU32 col;
  // The defaulted equality compares every field, floats included, so even a sub-pixel shift or a
  // colour change counts as a difference.
  bool operator==(const Corner&) const = default;
};
// Walks the index buffer rather than the vertices, so each triangle's three corners appear in
// drawing order and shared vertices repeat. It needs the draw data that the last end_frame
// produced.
std::vector<Corner> drawn_corners() {
  std::vector<Corner> out;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        // IdxOffset picks the command's indices and VtxOffset the base that they index from.
        const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset];
        out.push_back({v.pos.x, v.pos.y, v.uv.x, v.uv.y, v.col});
      }
    }
  }
  return out;
}

// Numbered lines, some long enough to wrap, some empty.
std::string long_text(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += "line " + std::to_string(i);
    if (i % 7 == 3) text += " with words enough to wrap at the width of the column that holds it, twice over";
    if (i % 11 != 5) text += " x";
    text += '\n';
  }
  return text;
}

// Equal corner lists, or where the first difference is.
::testing::AssertionResult same_corners(const std::vector<Corner>& a, const std::vector<Corner>& b) {
  // The common prefix is compared first, so the first differing corner is reported before a mere
  // difference in count.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!(a[i] == b[i])) {
      return ::testing::AssertionFailure() << "corner " << i << " of " << a.size() << "/" << b.size() << " differs: ("
                                           << a[i].x << ", " << a[i].y << ") vs (" << b[i].x << ", " << b[i].y << ")";
    }
  }
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " corners vs " << b.size();
  return ::testing::AssertionSuccess();
}

struct Drawn {
  std::vector<Corner> corners;
  // This is the marker's top, so a kept widget that reserves the wrong height fails here even when
  // its drawing matches.
  float after_y = 0;  // where the layout puts the next item
};

// The body placed with its top `top` above the window (as if scrolled),
// in a column `width` wide, then a marker item below it.
Drawn draw(Headless& h, float top, float width, const std::function<void()>& body) {
  Drawn d;
  h.settle([&] {
    // A negative y puts the first `top` points above the window, as scrolling would, so only a
    // slice of the text is in view.
    ImGui::SetCursorScreenPos({20, -top});
    begin_region(h.ctx, {Flow::TopDown, false, false, width, -1});
    body();
    d.after_y = allocate(h.ctx, {10, 10}).Min.y;
    end_region(h.ctx);
  });
  d.corners = drawn_corners();
  return d;
}

struct Window {
  const char* what;
  float top;
  float width;
};
const Window kWindows[] = {
    {"the first lines", 0, 420},
    {"lines from the middle", 5000, 420},
    {"a window that starts inside a line", 5007.3f, 420},
    {"a narrower column", 3000, 260},
    {"the last lines", 9300, 420},
};

TEST(KeptWrappedLabel, DrawsWhatTheWholeLabelDrawsForAWindowOfLines) {
  const std::string text = long_text(600);
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.what);
    // Separate contexts keep whatever the kept widget holds from touching the whole-text run.
    Headless whole, kept;
    const Drawn a = draw(whole, w.top, w.width, [&] { wrapped_label(whole.ctx, text, kCode, 0xff112233); });
    const Drawn b = draw(kept, w.top, w.width,
                         [&] { kept_wrapped_label(kept.ctx, ImGui::GetID("code"), 1, text, kCode, 0xff112233); });
    // Checking the count first stops two empty lists from passing as equal.
    EXPECT_GT(a.corners.size(), 600u);  // some lines were drawn
    EXPECT_TRUE(same_corners(a.corners, b.corners));
    EXPECT_EQ(a.after_y, b.after_y);
  }
}

TEST(KeptWrappedLabel, ANewWidthOrTextIsWrappedAfresh) {
  const std::string first = long_text(300), second = long_text(200);
  Headless whole, kept;
  std::string_view text = first;
  float width = 420;
  std::uint64_t key = 1;
  const auto kept_body = [&] { kept_wrapped_label(kept.ctx, ImGui::GetID("code"), key, text, kCode, 0xff112233); };
  // The first draw at 420 is kept, so the draw at 260 has to notice the new width rather than
  // reuse that result.
  draw(kept, 2000, width, kept_body);
  width = 260;
  const Drawn narrower = draw(kept, 2000, width, kept_body);
  EXPECT_TRUE(same_corners(
      narrower.corners, draw(whole, 2000, width, [&] { wrapped_label(whole.ctx, text, kCode, 0xff112233); }).corners));
  text = second;
  // The key changes with the text, which is how the kept label is told that its text is new.
  key = 2;
  const Drawn other = draw(kept, 2000, width, kept_body);
  EXPECT_TRUE(same_corners(
      other.corners, draw(whole, 2000, width, [&] { wrapped_label(whole.ctx, text, kCode, 0xff112233); }).corners));
}

// A paragraph's runs: plain and slanted words, long enough to fill many lines.
std::vector<std::string> paragraph_runs() {
  std::vector<std::string> runs;
  for (int r = 0; r < 12; ++r) {
    std::string run;
    // Every ninth word is longer, which varies the break points. Run 4 then adds a word wider than
    // any line, so the breaker has to cut between characters.
    for (int w = 0; w < 150; ++w) run += (w % 9 == 0 ? "longerword" : "w") + std::to_string(r * 1000 + w) + " ";
    if (r == 4) run += "averyveryverylongwordthatiswiderthananylineofthecolumnitisplacedinsoitbreaksbetweencharacters ";
    runs.push_back(run);
  }
  return runs;
}

void flow_runs(Context& ctx, const std::vector<std::string>& runs) {
  // Runs alternate kBody and kBold and each gets its own colour, 0xff000000 + i, so corners from
  // the wrong run cannot match.
  for (std::size_t i = 0; i < runs.size(); ++i) flow_label(ctx, runs[i], i % 2 ? kBold : kBody, static_cast<ImU32>(0xff000000u + i));
}

TEST(KeptFlowRow, DrawsWhatTheWholeRowDrawsForAWindowOfLines) {
  const std::vector<std::string> runs = paragraph_runs();
  const std::vector<std::string_view> texts(runs.begin(), runs.end());
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.what);
    Headless whole, kept;
    // The top is quartered, since the paragraph is shorter than the 600 lines of code text.
    const Drawn a = draw(whole, w.top / 4, w.width, [&] {
      begin_row(whole.ctx, -1, true);
      flow_runs(whole.ctx, runs);
      end_region(whole.ctx);
    });
    const Drawn b = draw(kept, w.top / 4, w.width, [&] {
      KeptFlowRow row(kept.ctx, ImGui::GetID("row"), 1, texts);
      // The runs are laid out only when the row asks for them, and finish is called either way.
      if (row.content_due()) flow_runs(kept.ctx, runs);
      row.finish();
    });
    EXPECT_GT(a.corners.size(), 600u);
    EXPECT_TRUE(same_corners(a.corners, b.corners));
    EXPECT_EQ(a.after_y, b.after_y);
  }
}

TEST(KeptFlowRow, LaysTheContentOutOnlyWhenNothingIsKept) {
  const std::vector<std::string> runs = paragraph_runs();
  const std::vector<std::string_view> texts(runs.begin(), runs.end());
  Headless h;
  int laid_out = 0;
  float width = 420;
  std::uint64_t key = 1;
  const auto body = [&] {
    KeptFlowRow row(h.ctx, ImGui::GetID("row"), key, texts);
    if (row.content_due()) {
      ++laid_out;
      flow_runs(h.ctx, runs);
    }
    row.finish();
  };
  draw(h, 0, width, body);  // four frames; the fonts settle in the first
  const int first = laid_out;
  // Scrolling alone keeps what the row holds, so nothing is laid out again.
  draw(h, 300, width, body);  // scrolled: still kept
  EXPECT_EQ(laid_out, first);
  width = 300;
  draw(h, 300, width, body);
  // The new width causes exactly one layout, although draw runs four frames, so the later frames
  // reuse that result.
  EXPECT_EQ(laid_out, first + 1);
  key = 2;
  draw(h, 300, width, body);
  EXPECT_EQ(laid_out, first + 2);
}

TEST(WrapLines, BreaksEachLineOfTheTextAtItsWidth) {
  Headless h;
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // About six characters of the monospace face fit in 52 points; a word
  // wider than that is cut by the toolkit's rule.
  const Case cases[] = {
      {"", {}},
      {"abcdefghijklmn", {"abcdefg", "hijklmn"}},
      {"ab cd\nefghijklmnop\n\nq", {"ab cd", "efghijkl", "mnop", "", "q"}},
      {"ab cdefgh ij\n", {"ab", "cdefgh", "ij"}},
      {"abc   \nd", {"abc", "d"}},
      {"abcdef   \nxyz", {"abcdef", "xyz"}},
      {"\n\n", {"", ""}},
  };
  h.frame([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      std::vector<std::string> lines;
      // The lines are views into the text: trailing spaces before a break are dropped, and a final
      // newline adds no empty line.
      for (std::string_view line : wrap_lines(h.ctx, c.text, {kMonospace, 14}, 52)) lines.emplace_back(line);
      EXPECT_EQ(lines, c.lines);
    }
    // One line of 200 000 characters: every wrapped line is a piece of it, in order.
    const std::string long_line(200000, 'w');
    const std::vector<std::string_view> lines = wrap_lines(h.ctx, long_line, {kMonospace, 14}, 52);
    std::string joined;
    for (std::string_view line : lines) joined += line;
    // Joined in order, the pieces give back the 200 000 characters, so none is lost, repeated or
    // reordered.
    EXPECT_EQ(joined, long_line);
    EXPECT_GT(lines.size(), 20000u);
  });
}

TEST(PaintText, ALineFarWiderThanTheWindowDrawsWhatItsStartDraws) {
  Headless h;
  const auto corners = [&](const std::string& text) {
    const auto body = [&] { paint_text(h.ctx, ImGui::GetWindowDrawList(), {20, 10}, text, kBody, 0xff112233); };
    return draw(h, 0, 400, body).corners;
  };
  // 400 characters reach past the window already; 200 000 are cut to about that.
  std::string start, whole;
  for (int i = 0; i < 400; ++i) start += static_cast<char>('a' + i % 26);
  for (int i = 0; i < 200000; ++i) whole += static_cast<char>('a' + i % 26);
  const std::vector<Corner> of_start = corners(start);
  ASSERT_FALSE(of_start.empty());
  // The 200 000-character line must draw corner for corner what its first 400 characters draw,
  // already past the window's edge.
  EXPECT_TRUE(same_corners(corners(whole), of_start));
}

}  // namespace
}  // namespace ui
