// Characters above U+FFFF: measured, drawn and stepped over as one glyph,
// from the emoji face when it is installed and as the box when it is not.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "ui/font_manager.hpp"
#include "ui/glyph_probe.hpp"
#include "ui/headless.hpp"
#include "ui/text.hpp"
#include "ui/text_editor.hpp"
#include "ui/text_editor_state.hpp"

namespace ui {
namespace {

constexpr const char* kEmojiFace = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
const std::string kText = "a\xF0\x9F\x98\x80" "b";  // a😀b
// 🦀: beyond the toolkit's faces (DejaVu draws 😀 itself), so only the emoji
// face has it.
const std::string kCrab = "a\xF0\x9F\xA6\x80" "b";
const FontSpec kFont{kProportional, 16};

// The toolkit's faces, with the emoji face last in the proportional family.
bool install_emoji_face(FontManager& fonts) {
  std::optional<FontData> emoji = fonts.map_file(kEmojiFace);
  if (!emoji) return false;
  FontDefinitions defs = FontManager::default_definitions();
  defs.data["emoji"] = std::move(*emoji);
  defs.families[kProportional].push_back("emoji");
  fonts.install(std::move(defs));
  return true;
}

// Left to right: colour glyphs are drawn after the others.
std::vector<test::DrawnGlyph> glyphs_drawn(Context& ctx) {
  std::vector<test::DrawnGlyph> glyphs = test::drawn_glyphs(ctx.font(kFont), &ctx.fonts());
  std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.pen.x < b.pen.x; });
  return glyphs;
}

float advance_sum(const std::vector<test::DrawnGlyph>& glyphs) {
  float sum = 0;
  for (const auto& g : glyphs) sum += g.glyph->AdvanceX * g.scale;
  return sum;
}

TEST(Emoji, ALabelMeasuresAndDrawsThreeGlyphsNoneTheReplacement) {
  if (!std::filesystem::exists(kEmojiFace)) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  test::Headless h;
  ASSERT_TRUE(install_emoji_face(h.ctx.fonts()));
  ImVec2 size;
  h.settle([&] {
    size = text_size(h.ctx, kText, kFont);
    label(h.ctx, kText, kFont, IM_COL32(20, 30, 40, 255));
  });
  ASSERT_TRUE(h.ctx.frame_complete());
  const ImFont* font = h.ctx.font(kFont);
  const std::vector<test::DrawnGlyph> glyphs = glyphs_drawn(h.ctx);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0].glyph->Codepoint, 'a');
  EXPECT_EQ(glyphs[1].glyph->Codepoint, 0x1F600u);
  EXPECT_EQ(glyphs[2].glyph->Codepoint, 'b');
  for (const auto& g : glyphs) EXPECT_NE(g.glyph, font->FallbackGlyph);
  // The width measured is the width drawn, and the pen moves by each advance.
  EXPECT_FLOAT_EQ(size.x, advance_sum(glyphs));
  EXPECT_FLOAT_EQ(glyphs[2].pen.x, glyphs[0].pen.x + advance_sum({glyphs[0], glyphs[1]}));
}

TEST(Emoji, TheEmojiFaceDrawsInColourUntintedAboutALineHigh) {
  if (!std::filesystem::exists(kEmojiFace)) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  test::Headless h;
  ASSERT_TRUE(install_emoji_face(h.ctx.fonts()));
  ImVec2 size;
  h.settle([&] {
    size = text_size(h.ctx, kCrab, kFont);
    label(h.ctx, kCrab, kFont, IM_COL32(20, 30, 40, 200));
  });
  const std::vector<test::DrawnGlyph> glyphs = glyphs_drawn(h.ctx);
  ASSERT_EQ(glyphs.size(), 3u);
  const test::DrawnGlyph& crab = glyphs[1];
  EXPECT_EQ(crab.glyph->Codepoint, 0x1F980u);
  EXPECT_TRUE(crab.glyph->Colored);
  EXPECT_EQ(crab.color, IM_COL32(255, 255, 255, 200));  // the text's alpha only
  EXPECT_GT(crab.rect.GetHeight(), 0.6f * kFont.size);
  EXPECT_LT(crab.rect.GetHeight(), 1.4f * kFont.size);
  EXPECT_FLOAT_EQ(size.x, advance_sum(glyphs));
  // Its texels are the face's colours, not white coverage.
  const GlyphAtlas& atlas = h.ctx.fonts().glyph_atlas();
  const int x = static_cast<int>((crab.glyph->U0 + crab.glyph->U1) * 0.5f * static_cast<float>(atlas.colour_width()));
  const int y = static_cast<int>((crab.glyph->V0 + crab.glyph->V1) * 0.5f * static_cast<float>(atlas.colour_height()));
  const ImU32 texel = atlas.colour_pixels()[static_cast<std::size_t>(y) * atlas.colour_width() + x];
  EXPECT_NE(texel & 0x00FFFFFFu, 0x00FFFFFFu);
  EXPECT_NE(h.ctx.fonts().colour_texture(), nullptr);
}

TEST(Emoji, WithoutTheEmojiFaceTheBoxStandsInAndNothingFails) {
  test::Headless h;
  h.settle([&] { label(h.ctx, kCrab, kFont, IM_COL32_WHITE); });
  EXPECT_TRUE(h.ctx.frame_complete());  // a character no face has is not asked for again
  const ImFont* font = h.ctx.font(kFont);
  const std::vector<test::DrawnGlyph> glyphs = glyphs_drawn(h.ctx);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].glyph, font->FallbackGlyph);
  EXPECT_EQ(glyphs[1].glyph->Codepoint, 0xFFFDu);
}

// What a text draws, glyph by glyph: the code point and whether in colour.
std::vector<std::pair<char32_t, bool>> drawn(Context& ctx) {
  std::vector<std::pair<char32_t, bool>> out;
  for (const auto& g : glyphs_drawn(ctx)) out.emplace_back(g.glyph->Codepoint, g.glyph->Colored != 0);
  return out;
}

// Characters the body face has too draw from the emoji face when their
// default presentation is emoji, or when U+FE0F asks for it; U+FE0F itself
// draws nothing, and the width measured is the width drawn.
TEST(Emoji, EmojiPresentationDrawsFromTheColourFaceAndTheSelectorDrawsNothing) {
  if (!std::filesystem::exists(kEmojiFace)) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  struct Case {
    const char* text;
    std::vector<std::pair<char32_t, bool>> glyphs;
  } cases[] = {
      {"a\xF0\x9F\x98\x80"
       "b",
       {{'a', false}, {0x1F600, true}, {'b', false}}},  // 😀
      {"a\xE2\x9A\xA1"
       "b",
       {{'a', false}, {0x26A1, true}, {'b', false}}},  // ⚡
      {"a\xE2\x98\x80\xEF\xB8\x8F"
       "b",
       {{'a', false}, {0x2600, true}, {'b', false}}},                 // ☀️
      {"a\xE2\x9D\xA4\xEF\xB8\x8F", {{'a', false}, {0x2764, true}}},  // ❤️
      // Without the selector these two keep their text style, from the body face.
      {"a\xE2\x98\x80"
       "b",
       {{'a', false}, {0x2600, false}, {'b', false}}},
      {"\xE2\x9D\xA4", {{0x2764, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::Headless h;
    ASSERT_TRUE(install_emoji_face(h.ctx.fonts()));
    ImVec2 size;
    h.settle([&] {
      size = text_size(h.ctx, c.text, kFont);
      label(h.ctx, c.text, kFont, IM_COL32(20, 30, 40, 255));
    });
    ASSERT_TRUE(h.ctx.frame_complete());
    EXPECT_EQ(drawn(h.ctx), c.glyphs);
    EXPECT_FLOAT_EQ(size.x, advance_sum(glyphs_drawn(h.ctx)));
  }
}

TEST(Emoji, WithoutTheEmojiFaceTheSelectorStillDrawsNothing) {
  test::Headless h;
  const std::string text =
      "a\xE2\x98\x80\xEF\xB8\x8F"
      "b";  // a☀️b
  h.settle([&] { label(h.ctx, text, kFont, IM_COL32_WHITE); });
  EXPECT_TRUE(h.ctx.frame_complete());
  const std::vector<std::pair<char32_t, bool>> expected{{'a', false}, {0x2600, false}, {'b', false}};
  EXPECT_EQ(drawn(h.ctx), expected);
}

TEST(Emoji, WrappedAndElidedLabelsCutBetweenWholeCharacters) {
  if (!std::filesystem::exists(kEmojiFace)) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  test::Headless h;
  ASSERT_TRUE(install_emoji_face(h.ctx.fonts()));
  std::string row;
  for (int i = 0; i < 12; ++i) row += "\xF0\x9F\x98\x80 ";
  std::vector<std::string_view> lines;
  std::string cut;
  h.settle([&] {
    lines = wrap_lines(h.ctx, row, kFont, 100);
    cut = elide(h.ctx, row, kFont, 100);
  });
  const float emoji = text_size(h.ctx, "\xF0\x9F\x98\x80", kFont).x;
  ASSERT_GT(emoji, 8.0f);
  ASSERT_GT(lines.size(), 2u);
  for (std::string_view line : lines) {
    EXPECT_LE(text_size(h.ctx, line, kFont).x, 100.0f) << line;
    EXPECT_EQ(line.size() % 5, 4u) << line;  // whole emoji, the spaces between
  }
  EXPECT_LE(text_size(h.ctx, cut, kFont).x, 100.0f);
  EXPECT_EQ(cut.substr(cut.size() - 3), kElision);
}

TEST(Emoji, TheEditorsCursorStepsOverTheEmojiOnce) {
  if (!std::filesystem::exists(kEmojiFace)) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  test::Headless h{{900, 700}};
  ASSERT_TRUE(install_emoji_face(h.ctx.fonts()));
  std::string text = kText;
  TextEditorOptions options;
  options.font = kFont;
  options.width = 400;
  TextEditorResponse r;
  TextEditorState* state = nullptr;
  const auto frame = [&] {
    h.frame([&] {
      ImGui::SetCursorScreenPos({20, 20});
      r = text_editor(h.ctx, "ed", text, options);
      state = &h.ctx.widget_state<TextEditorState>(ImGui::GetCurrentWindow()->GetID("ed"));
    });
  };
  const auto key = [&](int k) {
    h.ctx.input().key_presses.push_back({k, 0});
    frame();
  };
  for (int i = 0; i < 4; ++i) frame();
  h.mouse.pos = {r.rect.Min.x + 300, r.rect.Min.y + 8};  // past the text's end
  h.mouse.down = true;
  frame();
  h.mouse.down = false;
  frame();
  ASSERT_TRUE(state->focused);
  key(GLFW_KEY_HOME);
  EXPECT_EQ(state->cursor, 0u);
  key(GLFW_KEY_RIGHT);
  EXPECT_EQ(state->cursor, 1u);
  key(GLFW_KEY_RIGHT);
  EXPECT_EQ(state->cursor, 2u);  // one step over the emoji
  key(GLFW_KEY_RIGHT);
  EXPECT_EQ(state->cursor, 3u);
  key(GLFW_KEY_BACKSPACE);
  key(GLFW_KEY_BACKSPACE);
  EXPECT_EQ(text, "a");  // the emoji went whole, in one key
  text = kText;
  for (int i = 0; i < 2; ++i) frame();
  ASSERT_TRUE(h.ctx.frame_complete());

  // The cursor after the emoji stands where the drawn "b" starts.
  const std::vector<test::DrawnGlyph> glyphs = glyphs_drawn(h.ctx);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].glyph->Codepoint, 0x1F600u);
  EditorFrame f(h.ctx, *state, text);
  const float origin_x = std::floor(r.rect.Min.x + options.margin.left);
  EXPECT_FLOAT_EQ(origin_x + f.visual_pos(2, false).second, glyphs[2].pen.x);
  EXPECT_FLOAT_EQ(origin_x + f.visual_pos(1, false).second, glyphs[1].pen.x);
}

// In the editor an emoji asked for by U+FE0F measures as it draws: the
// cursor after the selector stands where the next character is drawn.
TEST(Emoji, TheEditorMeasuresASelectedEmojiAsItDrawsIt) {
  if (!std::filesystem::exists(kEmojiFace)) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  test::Headless h{{900, 700}};
  ASSERT_TRUE(install_emoji_face(h.ctx.fonts()));
  std::string text =
      "a\xE2\x9D\xA4\xEF\xB8\x8F"
      "b";  // a❤️b: four characters
  TextEditorOptions options;
  options.font = kFont;
  options.width = 400;
  TextEditorResponse r;
  TextEditorState* state = nullptr;
  for (int i = 0; i < 4; ++i) {
    h.frame([&] {
      ImGui::SetCursorScreenPos({20, 20});
      r = text_editor(h.ctx, "ed", text, options);
      state = &h.ctx.widget_state<TextEditorState>(ImGui::GetCurrentWindow()->GetID("ed"));
    });
  }
  ASSERT_TRUE(h.ctx.frame_complete());
  const std::vector<test::DrawnGlyph> glyphs = glyphs_drawn(h.ctx);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_TRUE(glyphs[1].glyph->Colored);
  EditorFrame f(h.ctx, *state, text);
  const float origin_x = std::floor(r.rect.Min.x + options.margin.left);
  EXPECT_FLOAT_EQ(origin_x + f.visual_pos(3, false).second, glyphs[2].pen.x);
  EXPECT_FLOAT_EQ(f.visual_pos(3, false).second, f.visual_pos(2, false).second);  // the selector takes no room
}

}  // namespace
}  // namespace ui
