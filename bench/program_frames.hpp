/*
 * Builds a windowless copy of the whole program for benchmarks. A Program points the platform
 * hooks at a fresh temporary folder, installs fonts and icons, creates the App with a generated
 * markdown document, and runs frames. Each frame first copies the stored mouse position and wheel
 * into the context's input.
 */
#pragma once
// The whole program's frames without a window, for benchmarks: a temporary
// settings folder, the fonts and icons installed, and a 1 MB document.
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "model/app.hpp"
#include "app/frame_update.hpp"
#include "widgets/icons.hpp"
#include "platform/platform.hpp"
#include "theme/cjk_fonts.hpp"
#include "widgets/fonts.hpp"
#include "ui/context.hpp"

namespace ondrel::bench {

// The fixed seed 7 gives the same document on every run.
inline std::string make_markdown() {
  const char* words[] = {"the", "preview", "shows", "headings", "lists", "and", "**bold**", "*words*", "`code`", "中文", "文本"};
  std::mt19937 rng(7);
  std::string doc;
  int section = 0;
  // The size check runs only between whole sections, so the result can pass 1,000,000 bytes.
  while (doc.size() < 1'000'000) {
    doc += "## Section " + std::to_string(++section) + "\n\n";
    for (int p = 0; p < 3; ++p) {
      // `% 11` matches the eleven entries of `words`.
      for (int w = 0; w < 60; ++w) doc += std::string(words[rng() % 11]) + " ";
      doc += "\n\n";
    }
    doc += "- one item\n- another item\n- a third\n\n> a quote line\n\n```\ncode line\n```\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n\n";
  }
  return doc;
}

struct Program {
  std::filesystem::path folder;
  platform::Hooks hooks;
  App app;
  ui::Context ctx{{1600, 1000}};
  // (-1000, -1000) lies outside the 1600×1000 display, so no hover.
  ImVec2 mouse{-1000, -1000};
  float wheel = 0;

  // Every panel on unless told otherwise; a few frames to settle fonts.
  explicit Program(bool all_panels = true) {
    char pattern[] = "/tmp/ondrel-bench-XXXXXX";
    folder = mkdtemp(pattern);
    // These lambdas capture `this`, which is why copying is deleted below.
    hooks.settings_folder = [this] { return std::optional(folder / "config"); };
    hooks.state_folder = [this] { return std::optional(folder / "state"); };
    hooks.system_prefers_dark = [] { return false; };
    platform::set_hooks(&hooks);
    install_fonts(ctx, detect_cjk_font());
    register_icons(ctx);
    app = App::create();
    // File and outline panels follow `all_panels`, and the preview is always on.
    app.settings.show_file_panel = app.settings.show_outline_panel = all_panels;
    app.settings.show_preview_panel = true;
    app.folder = folder;
    app.document = make_markdown();
    for (int i = 0; i < 8; ++i) frame();
  }
  ~Program() {
    platform::set_hooks(nullptr);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing in the destructor.
    std::filesystem::remove_all(folder, ec);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void frame() {
    ctx.io().MousePos = mouse;
    ctx.io().MouseWheel = wheel;
    ctx.begin_frame(1.0f / 60.0f);
    update(app, ctx);
    ctx.end_frame();
  }
};

}  // namespace ondrel::bench
