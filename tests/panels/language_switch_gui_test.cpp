// The first switch to Chinese: no frame that is shown draws a stand-in for
// a glyph, and the first one shown is Chinese throughout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/glyph_probe.hpp"
#include "widgets/program_fonts.hpp"
#include "panels/settings_frames.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

// Every glyph of the last frame as text, in drawing order, and whether any
// was a stand-in (the font's fallback or the replacement character).
struct Drawn {
  std::string text;
  bool stand_in = false;
};

Drawn drawn(AppFrames& f) {
  Drawn d;
  for (const auto& g : ui::test::drawn_glyphs(nullptr, &f.ctx.fonts())) {
    if (g.glyph == g.font->FallbackGlyph || g.glyph->Codepoint == 0xFFFD) d.stand_in = true;
    char utf8[5];
    d.text += ImTextCharToUtf8(utf8, g.glyph->Codepoint);
  }
  return d;
}

TEST(LanguageSwitch, NoShownFrameDrawsAStandInAndTheFirstIsChineseThroughout) {
  struct Case {
    const char* name;
    bool sizes_first;  // the body size slider went across its range first
  };
  for (const Case c : {Case{"fresh start", false}, Case{"after every body size", true}}) {
    SCOPED_TRACE(c.name);
    AppFrames f;
    f.ctx.io().DisplaySize = {1180, 1300};
    test::open_settings(f);
    if (c.sizes_first) {
      for (float size = 11; size <= 26; size += 1) {
        f.app.settings.font_size = size;
        f.frame();
      }
      f.app.settings.font_size = 16;
      for (int i = 0; i < 3; ++i) f.frame();
    }
    ASSERT_TRUE(f.ctx.frame_complete());
    ImGuiWindow* w = test::shown_window("Settings");
    ASSERT_NE(w, nullptr);
    test::resize(f, w, {w->Pos.x + 560, w->Pos.y + 1100});
    f.frame();
    const auto rows = test::pill_rows(f.app.palette, w->Rect());
    ASSERT_EQ(rows.size(), 2u);
    f.click(rows[1][0].rect.GetCenter());  // 中文
    ASSERT_EQ(f.app.settings.language, Language::Chinese);

    int hidden = 0;
    for (;;) {
      f.frame();
      const Drawn d = drawn(f);
      // A frame that drew a stand-in is never complete, so never shown.
      if (d.stand_in) {
        EXPECT_FALSE(f.ctx.frame_complete());
      }
      if (!f.ctx.frame_complete()) {
        ASSERT_LT(++hidden, 3) << "the atlas should gain what a frame asks for at once";
        continue;
      }
      for (const char* text : {"设置", "外观", "主题", "正文字号", "界面语言", "快捷键", "就绪"}) {
        EXPECT_NE(d.text.find(text), std::string::npos) << text;
      }
      EXPECT_EQ(d.text.find("Appearance"), std::string::npos);
      break;
    }
  }
}

}  // namespace
}  // namespace ondrel
