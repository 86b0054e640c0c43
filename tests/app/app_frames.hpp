#pragma once
// Frames of the whole program without a window: the application state, a
// headless toolkit context, and the platform's answers scripted by the test.
#include <GLFW/glfw3.h>

#include <functional>
#include <limits>

#include "model/app.hpp"
#include "app/frame_update.hpp"
#include "widgets/icons.hpp"
#include "support/scoped_hooks.hpp"
#include "support/temp_dir.hpp"
#include "ui/context.hpp"

namespace ondrel::test {

class AppFrames {
 public:
  // As the program starts: the icons registered, the application state built.
  explicit AppFrames(platform::Hooks hooks = {}) : hooks_(with_temp_folders(std::move(hooks), dir_)), app(App::create()) {
    register_icons(ctx);
    // Each frame waits for the Markdown worker, so what a frame shows never
    // depends on how fast the machine is.
    app.markdown.wait_seconds = std::numeric_limits<double>::infinity();
  }

  void frame(float dt = 1.0f / 60.0f) {
    ImGuiIO& io = ctx.io();
    io.MousePos = mouse;
    io.MouseDown[0] = mouse_down;
    ctx.begin_frame(dt);
    update(app, ctx);
    ctx.end_frame();
    // The shell ends its loop after such a frame.
    if (ctx.window_should_close()) window_closed = true;
  }
  // Moves there, presses and releases, a frame each; the last is the click's.
  void click(ImVec2 at) {
    mouse = at;
    frame();
    mouse_down = true;
    frame();
    mouse_down = false;
    frame();
  }
  void press_ctrl(int key, int extra_mods = 0) { ctx.input().key_presses.push_back({key, ui::kModCtrl | extra_mods}); }

  const TempDir& dir() const { return dir_; }

 private:
  static platform::Hooks with_temp_folders(platform::Hooks hooks, const TempDir& dir) {
    if (!hooks.settings_folder) hooks.settings_folder = [&dir] { return std::optional(dir.path() / "config"); };
    if (!hooks.state_folder) hooks.state_folder = [&dir] { return std::optional(dir.path() / "state"); };
    if (!hooks.system_prefers_dark) hooks.system_prefers_dark = [] { return false; };
    return hooks;
  }

  TempDir dir_;
  ScopedHooks hooks_;

 public:
  App app;
  ui::Context ctx;
  ImVec2 mouse{-1000, -1000};
  bool mouse_down = false;
  bool window_closed = false;
};

}  // namespace ondrel::test
