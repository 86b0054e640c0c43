#include "panels/preview_panel.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "ui/draw_probe.hpp"
#include "ui/run_probe.hpp"
#include "ui/test_probe_ranges.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"
#include "app/app_frames.hpp"

namespace ondrel {
namespace {

using ui::test::DrawnText;

// The whole program with the preview on, showing one document.
class Preview {
 public:
  explicit Preview(platform::Hooks hooks = {}) : f(std::move(hooks)) { f.app.settings.show_preview_panel = true; }

  void show(std::string markdown) {
    f.app.document.replace(std::move(markdown));
    for (int i = 0; i < 5; ++i) f.frame();  // fonts baked, grid columns settled
  }
  ImRect area() {
    const float width = ui::side_panel_width(f.ctx, preview_panel_options(f.app.palette));
    return {{1180 - width, 90}, {1180, 780}};  // below the panel's title
  }
  // The runs of text the preview drew.
  std::vector<DrawnText> texts() {
    std::vector<DrawnText> in;
    for (const DrawnText& t : ui::test::drawn_texts()) {
      if (area().Contains(t.pen)) in.push_back(t);
    }
    return in;
  }
  DrawnText text(const std::string& wanted) {
    const auto runs = texts();
    if (const DrawnText* t = ui::test::find_text(runs, wanted)) return *t;
    ADD_FAILURE() << "no text " << wanted;
    return {};
  }
  std::vector<std::string> texts_in(Color32 color) {
    std::vector<std::string> out;
    for (const DrawnText& t : texts()) {
      if (t.color == to_imgui(color)) out.push_back(t.text);
    }
    return out;
  }
  // A point on the text's first letter.
  static ImVec2 on(const DrawnText& t) { return {t.pen.x + 3, t.pen.y + 8}; }
  ImFont* font(const char* family, float size, bool italic = false) { return f.ctx.fonts().get(family, size, italic); }

  test::AppFrames f;
};

TEST(PreviewPanel, HeadingsStepDownFromFifteenAboveTheBody) {
  Preview p;
  p.show("# A\n## B\n### C\n#### D\n##### E\n###### F\n");
  const std::pair<const char*, float> cases[] = {{"A", 31}, {"B", 28.5f}, {"C", 26},
                                                 {"D", 23.5f}, {"E", 21}, {"F", 18.5f}};
  for (const auto& [letter, size] : cases) {
    SCOPED_TRACE(letter);
    const DrawnText t = p.text(letter);
    EXPECT_EQ(t.font, p.font(kHarmonyBold, size));
    EXPECT_NEAR(t.font->FontSize, size, 0.01f);
  }
  // A body size from a hand-edited file is held to 72 where it is used.
  p.f.app.settings.font_size = 500;
  p.show("# A\n");
  EXPECT_EQ(p.text("A").font, p.font(kHarmonyBold, 72 + 15));
}

// Blocks of a megabyte keep their layout between frames: what the kept
// layout draws is what laying the block out draws.
TEST(PreviewPanel, LongBlocksDrawFromTheirKeptLayoutWhatTheirLayoutDraws) {
  std::string words;
  while (words.size() < (1 << 20)) words += "word more ";
  std::string quoted = "> ```\n";
  for (int i = 0; quoted.size() < (1 << 20); ++i) quoted += "> let x" + std::to_string(i) + " = 1;\n";
  struct Case {
    std::string markdown;
    std::string first_text;  // what the first run drawn begins with
    const char* family;
    float size;
  };
  const Case cases[] = {
      {"# " + std::string(1 << 20, 'H') + "\n", "HHHHHHHH", kHarmonyBold, 31},
      {"1. " + words + "\n", "1.", kHarmonySemibold, 16},
      {"> " + words + "\n", "word more", ui::kProportional, 16},
      {quoted + "> ```\n", "let x0 = 1;", ui::kMonospace, 14.4f},
  };
  Preview p;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_text);
    p.show(c.markdown);  // the fonts for it baked
    p.show("x\n");
    p.f.app.document.replace(c.markdown);
    p.f.frame();
    const std::vector<DrawnText> laid_out = p.texts();
    ASSERT_GT(laid_out.size(), 3u);
    EXPECT_EQ(laid_out[0].text.substr(0, c.first_text.size()), c.first_text);
    EXPECT_EQ(laid_out[0].font, p.font(c.family, c.size));
    for (int frame = 0; frame < 2; ++frame) {
      p.f.frame();
      const std::vector<DrawnText> kept = p.texts();
      ASSERT_EQ(kept.size(), laid_out.size());
      for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].text, laid_out[i].text);
        EXPECT_EQ(kept[i].font, laid_out[i].font);
        EXPECT_EQ(kept[i].pen.x, laid_out[i].pen.x);
        EXPECT_EQ(kept[i].pen.y, laid_out[i].pen.y);
      }
    }
  }
}

TEST(PreviewPanel, OrderedListsCountFromOneWhateverTheirStart) {
  Preview p;
  p.show("3. x\n4. y\n5. z\n");
  EXPECT_EQ(p.texts_in(p.f.app.palette.accent), (std::vector<std::string>{"1.", "2.", "3."}));
  EXPECT_EQ(p.text("1.").font, p.font(kHarmonySemibold, 16));
  p.show("- x\n- y\n");
  EXPECT_EQ(p.texts_in(p.f.app.palette.accent), (std::vector<std::string>{"\xE2\x80\xA2", "\xE2\x80\xA2"}));
}

TEST(PreviewPanel, TableOfOnlyItsHeaderDrawsOneFramedRow) {
  Preview p;
  p.show("| a | b |\n| --- | --- |\n");
  // Both cells on one line, in the header's font: one run.
  const auto runs = p.texts();
  ASSERT_EQ(runs.size(), 1u);
  std::string cells = runs[0].text;
  std::erase(cells, ' ');
  EXPECT_EQ(cells, "ab");
  EXPECT_EQ(runs[0].font, p.font(kHarmonySemibold, 15.2f));
  // The frame's stroke: margins of 8 around one 28-point row.
  const auto frames = ui::test::color_blobs(to_imgui(p.f.app.palette.border), p.area(), 4);
  ASSERT_EQ(frames.size(), 1u);
  // A 1-point stroke's quads reach a point past the frame's edge on each side.
  EXPECT_NEAR(frames[0].GetHeight() - 2, 8 + 28 + 8, 0.01f);
  EXPECT_TRUE(frames[0].Contains(runs[0].pen));
}

// A table wider than the panel scrolls sideways inside its frame, by the
// horizontal wheel or by the bar below its rows, to its last column.
TEST(PreviewPanel, AWideTableScrollsSidewaysToItsLastColumn) {
  std::string header = "|", rule = "|", row = "|";
  for (int i = 1; i <= 12; ++i) {
    header += " heading" + std::to_string(i) + " |";
    rule += " --- |";
    row += " cell" + std::to_string(i) + " |";
  }
  const std::string table = header + "\n" + rule + "\n" + row + "\n";
  for (const bool by_wheel : {true, false}) {
    SCOPED_TRACE(by_wheel ? "wheel" : "bar");
    Preview p;
    p.show(table + "\nafter\n");
    const auto frames = ui::test::color_blobs(to_imgui(p.f.app.palette.border), p.area(), 4);
    ASSERT_EQ(frames.size(), 1u);
    const ImRect frame = frames[0];
    EXPECT_LE(frame.Max.x, 1180);
    // Whether the word's glyphs, drawn in one of the cell fonts, lie inside the frame.
    const auto visible = [&](const std::string& word) {
      for (const ImFont* font : {p.font(kHarmonySemibold, 15.2f), p.font(ui::kProportional, 15.2f)}) {
        std::vector<ui::test::DrawnGlyph> glyphs = ui::test::drawn_glyphs(font);
        std::string text;
        for (const auto& g : glyphs) text += static_cast<char>(g.glyph->Codepoint);
        // Whole words: "heading1" is no match inside "heading12".
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
          const std::size_t end = at + word.size();
          if (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) continue;
          return frame.Contains(glyphs[at].rect) && frame.Contains(glyphs[end - 1].rect);
        }
      }
      return false;
    };
    EXPECT_TRUE(visible("heading1"));
    EXPECT_FALSE(visible("heading12"));
    EXPECT_LT(p.text("after").pen.y, 780);
    EXPECT_GT(p.text("after").pen.y, frame.Max.y);  // the next block below the frame
    if (by_wheel) {
      p.f.mouse = frame.GetCenter();
      p.f.frame();
      for (int i = 0; i < 40; ++i) {
        p.f.ctx.io().MouseWheelH = -1;
        p.f.frame();
      }
    } else {
      // The bar lies along the frame's bottom margin, below the rows.
      const float y = frame.Max.y - 8 - 5;
      p.f.mouse = {frame.Min.x + 20, y};
      p.f.frame();
      p.f.mouse_down = true;
      p.f.frame();
      p.f.mouse = {frame.Max.x + 200, y};
      p.f.frame();
      p.f.mouse_down = false;
      p.f.frame();
    }
    p.f.frame();
    EXPECT_TRUE(visible("heading12"));
    EXPECT_TRUE(visible("cell12"));
    EXPECT_FALSE(visible("heading1"));
  }
}

// Which font and colour a run is drawn in, by its markup.
TEST(PreviewPanel, RunsTakeTheirFontAndColourFromTheirStyle) {
  struct Case {
    const char* markdown;
    const char* text;
    const char* family;
    float size;
    bool italic;
    Color32 Palette::*color;
  };
  const Case cases[] = {
      {"[**bold link**](https://example.com)", "bold link", ui::kProportional, 16, false, &Palette::accent},
      {"[*slanted link*](https://example.com)", "slanted link", ui::kProportional, 16, false, &Palette::accent},
      {"**`code`**", "code", ui::kMonospace, 14.72f, false, &Palette::accent},
      {"*`code`*", "code", ui::kMonospace, 14.72f, true, &Palette::accent},
      {"**bold**", "bold", kHarmonySemibold, 16, false, &Palette::text},
      {"*slant*", "slant", ui::kProportional, 16, true, &Palette::text},
  };
  Preview p;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    p.show(c.markdown);
    const DrawnText t = p.text(c.text);
    EXPECT_EQ(t.font, p.font(c.family, c.size, c.italic));
    EXPECT_EQ(t.color, to_imgui(p.f.app.palette.*c.color));
  }
}

TEST(PreviewPanel, LinksOpenOnlyForWebAndMail) {
  const std::pair<const char*, const char*> cases[] = {
      {"[go](https://example.com/a)", "https://example.com/a"},
      {"[go](HTTP://example.com/b)", "http://example.com/b"},
      {"[go](mailto:someone@example.com)", "mailto:someone@example.com"},
      {"[go](javascript:alert(1))", nullptr},
      {"[go](file:///etc/passwd)", nullptr},
      // Links at the same place of two list items are two links.
      {"- [x](https://one.example)\n- [go](https://two.example)", "https://two.example"},
  };
  for (const auto& [markdown, expected] : cases) {
    SCOPED_TRACE(markdown);
    std::vector<std::string> opened;
    platform::Hooks hooks;
    hooks.open_url = [&](const std::string& url) { opened.push_back(url); };
    Preview p(std::move(hooks));
    p.show(markdown);
    p.f.click(Preview::on(p.text("go")));
    if (expected != nullptr) {
      EXPECT_EQ(opened, std::vector<std::string>{expected});
    } else {
      EXPECT_TRUE(opened.empty());
    }
  }
}

// Vertices drawn in `color` inside `area`.
int vertices_in(ImU32 color, const ImRect& area) {
  int n = 0;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) n += v.col == color && area.Contains(v.pos) ? 1 : 0;
  }
  return n;
}

TEST(PreviewPanel, LinkUnderlinesWhileHoveredWithTheHand) {
  Preview p;
  p.show("[a long link text](https://example.com)");
  const ImU32 link = to_imgui(p.f.app.palette.accent);
  const int idle = vertices_in(link, p.area());
  p.f.mouse = Preview::on(p.text("a long link text"));
  p.f.frame();
  EXPECT_GT(vertices_in(link, p.area()), idle);  // the same glyphs and an underline
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  p.f.mouse = {-1000, -1000};
  p.f.frame();
  EXPECT_EQ(vertices_in(link, p.area()), idle);
}

void append_bytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string png_3x2() {
  const std::uint8_t px[3 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                      255, 255, 255, 255, 0, 0, 0, 255, 9, 9, 9, 255};
  std::string out;
  stbi_write_png_to_func(append_bytes, &out, 3, 2, 4, px, 3 * 4);
  return out;
}

// Whether the last frame drew with a texture made from a 3 × 2 picture.
bool drew_fixture(const ui::test::RecordingTextures& textures) {
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
    for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) {
      const auto it = textures.made.find(cmd.TextureId);
      if (it != textures.made.end() && it->second.width == 3 && it->second.height == 2) return true;
    }
  }
  return false;
}

// Frames until the fixture picture shows, for a few seconds.
bool picture_shown(Preview& p, const ui::test::RecordingTextures& textures) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    p.f.frame();
    if (drew_fixture(textures)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

TEST(PreviewPanel, RelativePicturesResolveAgainstTheOpenFileElseTheFolder) {
  ui::test::RecordingTextures textures;
  Preview p;
  p.f.ctx.set_textures(&textures);
  const auto& dir = p.f.dir().path();
  p.f.dir().write("docs/pics/p.png", png_3x2());
  p.f.dir().write("tree/pics/q.png", png_3x2());
  struct Case {
    std::optional<std::filesystem::path> file, folder;
    const char* markdown;
  };
  const Case cases[] = {
      {dir / "docs" / "a.md", dir / "tree", "![alt](pics/p.png)"},
      {std::nullopt, dir / "tree", "![alt]( pics/q.png )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    p.f.app.current_file = c.file;
    p.f.app.folder = c.folder;
    p.show(c.markdown);
    EXPECT_TRUE(picture_shown(p, textures));
  }
  p.f.ctx.set_textures(nullptr);
}

}  // namespace
}  // namespace ondrel
