// How the preview and outline panels look: where their text stands, the
// frames of code and quotes, pictures that failed, rows under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ui/draw_probe.hpp"
#include "ui/headless.hpp"
#include "ui/pictures.hpp"
#include "ui/run_probe.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"
#include "panels/preview_panel.hpp"
#include "app/app_frames.hpp"
#include "app/frame_update.hpp"

namespace ondrel {
namespace {

using ui::test::DrawnText;

// The program at its default size with one side panel on.
struct Shown {
  explicit Shown(bool Settings::*panel) { f.app.settings.*panel = true; }
  void show(std::string markdown) {
    f.app.document.replace(std::move(markdown));
    for (int i = 0; i < 5; ++i) f.frame();
  }
  ImRect preview() const { return {{1180 - 430, 90}, {1180, 780}}; }
  // A run of text the preview drew (the editor shows the same words).
  DrawnText text(const std::string& wanted) { return text_in(wanted, preview()); }
  DrawnText text_in(const std::string& wanted, const ImRect& area) {
    std::vector<DrawnText> runs;
    for (const DrawnText& t : ui::test::drawn_texts()) {
      if (area.Contains(t.pen)) runs.push_back(t);
    }
    if (const DrawnText* t = ui::test::find_text(runs, wanted)) return *t;
    ADD_FAILURE() << "no text " << wanted;
    return {};
  }
  ImFont* font(const char* family, float size) { return f.ctx.fonts().get(family, size, false); }
  // The vertices of `color` the preview's scroll area shows, and their bounds.
  std::vector<ImVec2> shown(Color32 color) {
    return ui::test::shown_vertices(ImGui::FindWindowByName(kPreviewPanelId)->DC.ChildWindows[0]->DrawList,
                                    to_imgui(color));
  }
  ImRect bounds(Color32 color) {
    const std::vector<ImVec2> v = shown(color);
    ImRect r(v.empty() ? ImVec2() : v[0], v.empty() ? ImVec2() : v[0]);
    for (const ImVec2& p : v) r.Add(p);
    return r;
  }
  test::AppFrames f;
};

// Long lines wrap inside the panel's right margin (8) and clear of the
// floating bar (8 wide, 2 from the edge, 3 from the content): no glyph
// reaches beyond 1180 - 8 - 13.
TEST(PreviewLooks, TextStaysInsideTheMarginClearOfTheBar) {
  Shown s(&Settings::show_preview_panel);
  std::string words;
  for (int i = 0; i < 60; ++i) words += "wrapping words mmm ";
  s.show(words + "\n\n*" + words + "*\n\n> " + words + "\n");
  float right = 0;
  int glyphs = 0;
  for (const auto& g : ui::test::drawn_glyphs()) {
    if (!s.preview().Contains(g.pen)) continue;
    right = std::max(right, g.rect.Max.x);
    ++glyphs;
  }
  ASSERT_GT(glyphs, 100);
  EXPECT_LE(right, 1180 - 8 - 13);
  EXPECT_GT(right, 1180 - 8 - 13 - 40);  // and the lines do run out to it
}

// A code block: monospace at 0.9 × body in a rounded frame of `surface_alt`
// with a 1-pt `border` stroke, the text 10 inside it.
TEST(PreviewLooks, CodeBlockTextSizeAndFrame) {
  for (const float body : {16.0f, 20.0f}) {
    Shown s(&Settings::show_preview_panel);
    s.f.app.settings.font_size = body;
    s.show("```\ncodeword\n```\n");
    const DrawnText t = s.text("codeword");
    EXPECT_EQ(t.font, s.font(ui::kMonospace, 0.9f * body)) << body;
    const Palette& p = s.f.app.palette;
    const ImRect fill = s.bounds(p.surface_alt);
    ASSERT_TRUE(fill.Contains(t.pen)) << body;
    EXPECT_NEAR(t.pen.x - fill.Min.x, 10, 0.5f) << body;
    EXPECT_NEAR(t.pen.y - fill.Min.y, 10, 0.5f) << body;
    // The outline runs along the fill's edges (its quads reach a point
    // either side of the line; the scroll area clips the outer half at its
    // left edge).
    const ImRect stroke = s.bounds(p.border);
    EXPECT_NEAR(stroke.Min.x, fill.Min.x, 2.0f) << body;
    EXPECT_NEAR(stroke.Min.y, fill.Min.y, 2.0f) << body;
    EXPECT_NEAR(stroke.Max.x, fill.Max.x, 2.0f) << body;
    EXPECT_NEAR(stroke.Max.y, fill.Max.y, 2.0f) << body;
  }
}

// A quote: a `surface_alt` box with margins 12 left and right, 8 above and
// below; a quote inside it gets a box of its own, 12 and 8 further in.
TEST(PreviewLooks, QuoteMarginsAndNestedFrames) {
  Shown s(&Settings::show_preview_panel);
  // Where a paragraph's text stands in its row: from the column's top.
  s.show("plain\n");
  const float in_row = s.text("plain").pen.y - ImGui::FindWindowByName(kPreviewPanelId)->DC.ChildWindows[0]->Pos.y;
  s.show("> outer\n>\n> > inner\n");
  const Palette& p = s.f.app.palette;
  const ImRect box = s.bounds(p.surface_alt);
  const DrawnText outer = s.text("outer");
  const DrawnText inner = s.text("inner");
  EXPECT_NEAR(outer.pen.x - box.Min.x, 12, 0.5f);
  EXPECT_NEAR(outer.pen.y - box.Min.y, 8 + in_row, 0.5f);
  EXPECT_NEAR(inner.pen.x - box.Min.x, 24, 0.5f);
  // The inner box of its own: left edge 12 in, top 8 above its paragraph's
  // row; both end 12 from the right.
  const std::vector<ImVec2> fill = s.shown(p.surface_alt);
  const float inner_top = inner.pen.y - in_row - 8;
  const bool has_inner_left = std::any_of(fill.begin(), fill.end(), [&](const ImVec2& v) {
    return std::abs(v.x - (box.Min.x + 12)) < 0.01f && v.y > inner_top && v.y < inner.pen.y + 20;
  });
  EXPECT_TRUE(has_inner_left);
  const bool has_inner_top = std::any_of(fill.begin(), fill.end(), [&](const ImVec2& v) {
    return std::abs(v.y - inner_top) < 0.5f && v.x > box.Min.x + 12 && v.x < box.Max.x - 12;
  });
  EXPECT_TRUE(has_inner_top);
  const bool has_inner_right = std::any_of(fill.begin(), fill.end(), [&](const ImVec2& v) {
    return std::abs(v.x - (box.Max.x - 12)) < 0.01f && v.y > inner_top && v.y < inner.pen.y + 20;
  });
  EXPECT_TRUE(has_inner_right);
}

// A picture that cannot load shows its alternative text in its frame; its
// title shows only as hover text, once the pointer has rested on it.
TEST(PreviewLooks, FailedPictureShowsAltTextAndTitleOnHover) {
  Shown s(&Settings::show_preview_panel);
  s.show("![alt words](missing-picture.png \"title words\")\n");
  // Its failure comes from the picture workers, a step or two later.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.f.frame();
  } while ((s.f.ctx.pictures().loads_in_flight() > 0 || s.f.ctx.pictures().results_waiting()) &&
           std::chrono::steady_clock::now() < deadline);
  for (int i = 0; i < 2; ++i) s.f.frame();
  const auto runs = ui::test::drawn_texts();
  const DrawnText* alt = ui::test::find_text(runs, "alt words");
  ASSERT_NE(alt, nullptr);
  EXPECT_EQ(ui::test::find_text(runs, "title words"), nullptr);
  s.f.mouse = {alt->pen.x + 4, alt->pen.y + 4};
  for (int i = 0; i < 8; ++i) s.f.frame(0.1f);
  const auto hovered = ui::test::drawn_texts();
  const DrawnText* title = ui::test::find_text(hovered, "title words");
  ASSERT_NE(title, nullptr);
  EXPECT_NE(ui::test::find_text(hovered, "alt words"), nullptr);
  EXPECT_EQ(title->font, s.font(ui::kProportional, 13));  // the tooltip's own size
}

// An outline row under the pointer fills with `hover`, its text turns to
// `text`, and the pointer shows the hand.
TEST(PreviewLooks, OutlineRowUnderThePointer) {
  Shown s(&Settings::show_outline_panel);
  s.show("# First heading\n\n## Second heading\n");
  const Palette& p = s.f.app.palette;
  const ImRect panel({0, 90}, {224, 780});
  const DrawnText idle = s.text_in("Second heading", panel);
  EXPECT_EQ(idle.color, to_imgui(p.text_secondary));
  EXPECT_FALSE(ui::test::drew_color_in(to_imgui(p.hover), panel));
  s.f.mouse = {idle.pen.x + 10, idle.pen.y + 6};
  s.f.frame();
  s.f.frame();
  EXPECT_TRUE(ui::test::drew_color_in(to_imgui(p.hover), panel));
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  EXPECT_EQ(s.text_in("Second heading", panel).color, to_imgui(p.text));
  EXPECT_EQ(s.text_in("First heading", panel).color, to_imgui(p.text_secondary));
}

}  // namespace
}  // namespace ondrel
