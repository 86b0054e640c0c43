#pragma once
// Frames of the whole program without a window: the application state, a
// headless toolkit context, and the platform's answers scripted by the test.
// The benchmarks drive the same frames over a large document.
#include <GLFW/glfw3.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "model/app.hpp"
#include "ui/context.hpp"
#include "theme/cjk_fonts.hpp"
#include "documents/initial_app.hpp"
#include "documents/text_edits.hpp"
#include "widgets/icons.hpp"
#include "widgets/program_fonts.hpp"
#include "app/frame_update.hpp"
#include "support/scoped_hooks.hpp"
#include "support/temp_dir.hpp"

namespace ondrel::test {

class AppFrames {
 public:
  // As the program starts: the icons registered, the application state built.
  explicit AppFrames(platform::Hooks hooks = {}, ImVec2 display_size = {1180, 780})
      : hooks_(with_temp_folders(std::move(hooks), dir_)), app(initial_app()), ctx(display_size) {
    register_icons(ctx);
    // Each frame waits for the Markdown worker, so what a frame shows never
    // depends on how fast the machine is.
    markdown.wait_seconds = std::numeric_limits<double>::infinity();
    folders.step_wait = std::chrono::nanoseconds::max();  // and for the folder scan
  }

  void frame(float dt = 1.0f / 60.0f) {
    ImGuiIO& io = ctx.io();
    io.MousePos = mouse;
    io.MouseDown[0] = mouse_down;
    if (wheel != 0) io.MouseWheel = wheel;
    ctx.begin_frame(dt);
    update(app, markdown, folders, ctx);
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
  // The program's own fonts, as it installs them at start-up.
  void install_program_fonts() { install_fonts(ctx, detect_cjk_font()); }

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
  MarkdownStep markdown;  // after ctx: its worker wakes the context
  FolderScanner folders{ctx.repaint_from_any_thread()};
  ImVec2 mouse{-1000, -1000};
  bool mouse_down = false;
  float wheel = 0;  // while not 0, the wheel turns by this every frame
  bool window_closed = false;
};

// About 1 MB of Markdown with every kind of block, the same on every run.
inline std::string large_markdown() {
  const char* words[] = {"the", "preview", "shows", "headings", "lists", "and", "**bold**", "*words*", "`code`", "中文", "文本"};
  std::mt19937 rng(7);
  std::string doc;
  int section = 0;
  while (doc.size() < 1'000'000) {
    doc += "## Section " + std::to_string(++section) + "\n\n";
    for (int p = 0; p < 3; ++p) {
      for (int w = 0; w < 60; ++w) doc += std::string(words[rng() % 11]) + " ";
      doc += "\n\n";
    }
    doc += "- one item\n- another item\n- a third\n\n> a quote line\n\n```\ncode line\n```\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n\n";
  }
  return doc;
}

// The program at work on large_markdown() in a large window, with its fonts,
// the preview and (unless told otherwise) the other panels on, after a few
// frames to settle the fonts.
struct LargeDocumentFrames : AppFrames {
  explicit LargeDocumentFrames(bool all_panels = true) : AppFrames({}, {1600, 1000}) {
    install_program_fonts();
    app.settings.show_file_panel = app.settings.show_outline_panel = all_panels;
    app.settings.show_preview_panel = true;
    app.folder = dir().path();
    replace_document(app, large_markdown());
    for (int i = 0; i < 8; ++i) frame();
  }
};

}  // namespace ondrel::test
