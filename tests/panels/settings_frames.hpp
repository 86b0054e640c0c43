#pragma once
// The whole program's frames with the settings window open, and the probes
// its tests share: pointer gestures, the window, its pills and its texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ui/context.hpp"
#include "ui/test_probe_ranges.hpp"
#include "ui/text_probe.hpp"
#include "widgets/color.hpp"
#include "app/app_frames.hpp"

namespace ondrel::test {

inline void drag(AppFrames& f, ImVec2 from, ImVec2 to) {
  f.mouse = from;
  f.frame();
  f.mouse_down = true;
  f.frame();
  for (int step = 1; step <= 4; ++step) {
    f.mouse = from + (to - from) * (static_cast<float>(step) / 4.0f);
    f.frame();
  }
  f.mouse_down = false;
  f.frame();
}

// The settings window under `title` when it showed in the last frame.
inline ImGuiWindow* shown_window(const char* title) {
  ImGuiWindow* w = ImGui::FindWindowByName(title);
  return w != nullptr && w->Active ? w : nullptr;
}

// Drags the window's lower right corner to `to`, holding it just inside.
inline void resize(AppFrames& f, ImGuiWindow* w, ImVec2 to) {
  const ImVec2 grip(3, 3);
  drag(f, w->Rect().Max - grip, to - grip);
}

// Opens the window and lets the fonts it asks for get baked.
inline void open_settings(AppFrames& f) {
  f.app.settings_open = true;
  for (int i = 0; i < 5; ++i) f.frame();
}

// The lines drawn in `font` in the last frame.
inline std::vector<ui::test::DrawnLine> lines_in(AppFrames& f, const ui::FontSpec& font) {
  return ui::test::drawn_lines(f.ctx.font(font));
}

inline bool drew_line(AppFrames& f, const ui::FontSpec& font, const std::string& text) {
  return ui::test::find_line(lines_in(f, font), text) != nullptr;
}

struct DrawnPill {
  ImRect rect;
  bool selected = false;
};

// Rows of pills inside `area` (two or more, 6 apart), top to bottom, each
// left to right. A selected pill is filled with the text colour.
inline std::vector<std::vector<DrawnPill>> pill_rows(const Palette& p, const ImRect& area) {
  std::vector<DrawnPill> pills;
  for (const Color32 fill : {p.surface_alt, p.hover, p.text}) {
    for (const ImRect& r : ui::test::color_blobs(to_imgui(fill), area)) {
      if (r.GetHeight() >= 24 && r.GetHeight() <= 28) pills.push_back({r, fill == p.text});
    }
  }
  std::sort(pills.begin(), pills.end(), [](const DrawnPill& a, const DrawnPill& b) {
    return std::lround(a.rect.GetCenter().y) != std::lround(b.rect.GetCenter().y)
               ? a.rect.GetCenter().y < b.rect.GetCenter().y
               : a.rect.Min.x < b.rect.Min.x;
  });
  std::vector<std::vector<DrawnPill>> rows;
  for (std::size_t i = 0; i < pills.size();) {
    std::size_t j = i;
    // Neighbours 6 apart, each fill's inner edge half a point in.
    while (j + 1 < pills.size() && std::abs(pills[j + 1].rect.GetCenter().y - pills[i].rect.GetCenter().y) < 1 &&
           std::abs(pills[j + 1].rect.Min.x - pills[j].rect.Max.x - 7) < 0.5f) {
      ++j;
    }
    ++j;
    if (j - i >= 2) rows.emplace_back(pills.begin() + static_cast<std::ptrdiff_t>(i), pills.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
  return rows;
}

}  // namespace ondrel::test
