#pragma once
// Runs toolkit frames without a window: a context of a fixed size, one call
// per frame with the time step and the mouse as a test wants them.
#include <imgui.h>

#include <functional>

#include "ui/context.hpp"

#include <ostream>

// ImGui 1.86 has no comparison for its vectors; tests want one.
inline bool operator==(const ImVec2& a, const ImVec2& b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& out, const ImVec2& v) { return out << "(" << v.x << ", " << v.y << ")"; }

namespace ui::test {

struct Mouse {
  ImVec2 pos{-1000, -1000};
  bool down = false;
};

class Headless {
 public:
  explicit Headless(ImVec2 size = {1180, 780}) : ctx(size) {}

  // One frame: the body runs inside a plain full-window toolkit window.
  void frame(const std::function<void()>& body, float dt = 1.0f / 60.0f) {
    ImGuiIO& io = ctx.io();
    io.MousePos = mouse.pos;
    io.MouseDown[0] = mouse.down;
    ctx.begin_frame(dt);
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
    ctx.end_frame();
  }
  // Draws the same body until the fonts it asks for are baked.
  void settle(const std::function<void()>& body) {
    for (int i = 0; i < 4; ++i) frame(body);
  }

  Context ctx;
  Mouse mouse;
};

}  // namespace ui::test
