#include "app/status_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "ui/glyph_probe.hpp"
#include "ui/run_probe.hpp"
#include "widgets/color.hpp"
#include "app/app_frames.hpp"
#include "documents/document_commands.hpp"
#include "app/frame_update.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

const ui::FontSpec kStatusFont{ui::kProportional, 12.0f};

// The status row's texts, left to right, as the last frame drew them.
class StatusLine : public ::testing::Test {
 protected:
  void settle() {
    for (int i = 0; i < 5; ++i) f.frame();
  }
  ImRect row() const {
    const ImGuiWindow* central = ImGui::FindWindowByName(kCentralId);
    const float bottom = central->Pos.y + central->Size.y - 8;
    return {{central->Pos.x + 8, bottom - f.ctx.style().interact_size.y}, {central->Pos.x + central->Size.x - 8, bottom}};
  }
  // The texts of the row, left to right; a gap wider than a few spaces
  // separates two texts.
  std::vector<ui::test::DrawnText> texts() const {
    std::vector<ui::test::DrawnGlyph> glyphs;
    const ImRect r = row();
    for (const auto& g : ui::test::drawn_glyphs()) {
      if (r.Contains(g.pen)) glyphs.push_back(g);
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.pen.x < b.pen.x; });
    std::vector<ui::test::DrawnText> out;
    float next_pen = 0;
    for (const auto& g : glyphs) {
      const float space = g.font->FindGlyphNoFallback(' ')->AdvanceX * g.scale;
      if (out.empty() || g.pen.x > next_pen + 3 * space) {
        out.push_back({{}, g.font, g.color, g.pen});
      } else if (g.pen.x > next_pen + 0.5f * space) {
        out.back().text += ' ';
      }
      char utf8[5];
      out.back().text += ImTextCharToUtf8(utf8, g.glyph->Codepoint);
      next_pen = g.pen.x + g.glyph->AdvanceX * g.scale;
    }
    return out;
  }
  float right_of(const ui::test::DrawnText& run) const {
    return run.pen.x + run.font->CalcTextSizeA(kStatusFont.size, FLT_MAX, 0, run.text.c_str()).x;
  }

  AppFrames f;
};

TEST_F(StatusLine, ReadsReadyOnTheLeftAndUntitledOnTheRightAtStart) {
  settle();
  const auto runs = texts();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Ready");
  EXPECT_EQ(runs[1].text, "Untitled");
  for (const auto& run : runs) EXPECT_EQ(run.font, f.ctx.font(kStatusFont)) << run.text;
  EXPECT_EQ(runs[0].color, to_imgui(f.app.palette.text_muted));
  EXPECT_EQ(runs[1].color, to_imgui(f.app.palette.text_muted));
  // 4 points in from the row's left, 8 before its right edge.
  EXPECT_NEAR(runs[0].pen.x, row().Min.x + 4, 0.5);
  EXPECT_NEAR(right_of(runs[1]), row().Max.x - 8, 0.5);
  // Both centred in the 28-point row.
  const float middle = row().GetCenter().y;
  for (const auto& run : runs) EXPECT_NEAR(run.pen.y + f.ctx.font(kStatusFont)->FontSize * 0.5f, middle, 1.5) << run.text;
}

TEST_F(StatusLine, APathTooLongForTheRowIsCutWithTheElisionMark) {
  std::string long_path = "/home/writer";
  while (long_path.size() < 600) long_path += "/a-folder-with-a-rather-long-name";
  long_path += "/notes.md";
  f.app.current_file = long_path;
  f.app.status = StatusMessage{StatusMessage::Opened, "notes.md"};
  settle();
  const auto runs = texts();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Opened notes.md");
  const std::string& shown = runs[1].text;
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
  EXPECT_EQ(long_path.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;  // the path's beginning
  EXPECT_LE(right_of(runs[1]), row().Max.x - 8 + 0.5f);
  EXPECT_GT(runs[1].pen.x, right_of(runs[0]));  // not over the message
  // One line: nothing of the path below or above the row.
  for (const auto& run : ui::test::drawn_texts()) {
    if (run.text.find("a-folder") != std::string::npos) {
      EXPECT_TRUE(row().Contains(run.pen));
    }
  }
}

// A line break in the file's name would split both texts over two lines.
TEST_F(StatusLine, ControlCharactersInTheFileNameShowAsMarksOnTheRow) {
  const std::filesystem::path file = f.dir().write("two\nlines\t.md", "text");
  open_file(f.app, file);
  settle();
  const auto runs = texts();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Opened two\uFFFDlines\uFFFD.md");
  EXPECT_TRUE(runs[1].text.ends_with("/two\uFFFDlines\uFFFD.md")) << runs[1].text;
  for (const auto& run : ui::test::drawn_texts()) {
    if (run.text.find("lines") != std::string::npos) {
      EXPECT_TRUE(row().Contains(run.pen)) << run.text;
    }
  }
  EXPECT_EQ(f.app.current_file, file);  // the path itself is kept as it is
}

TEST_F(StatusLine, ALanguageSwitchShowsTheSameMessageInTheOtherLanguage) {
  f.app.status = StatusMessage{StatusMessage::Saved, "doc {}.md"};
  f.app.current_file = "/tmp/doc {}.md";
  settle();
  auto runs = texts();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Saved doc {}.md");  // the carried text is shown unchanged
  EXPECT_EQ(runs[1].text, "/tmp/doc {}.md");
  f.app.settings.language = Language::Chinese;
  settle();
  runs = texts();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "\u5df2\u4fdd\u5b58 doc {}.md");  // 已保存
  EXPECT_NEAR(right_of(runs[1]), row().Max.x - 8, 0.5);
  f.app.current_file.reset();
  settle();  // its characters are new to the atlas
  runs = texts();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].text, "\u672a\u547d\u540d\u6587\u6863");  // 未命名文档
}

}  // namespace
}  // namespace ondrel
