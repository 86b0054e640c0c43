// A whole frame of the program with a 1 MB Markdown document and every panel
// on: the steady frame (nothing changed) and a frame after an edit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/app.hpp"
#include "app/frame_update.hpp"
#include "app/icons.hpp"
#include "platform/platform.hpp"
#include "theme/cjk_fonts.hpp"
#include "theme/fonts.hpp"
#include "ui/context.hpp"

namespace {

std::string make_markdown() {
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

struct Program {
  std::filesystem::path folder;
  ondrel::platform::Hooks hooks;
  ondrel::App app;
  ui::Context ctx{{1600, 1000}};

  Program() {
    char pattern[] = "/tmp/ondrel-bench-XXXXXX";
    folder = mkdtemp(pattern);
    hooks.settings_folder = [this] { return std::optional(folder / "config"); };
    hooks.state_folder = [this] { return std::optional(folder / "state"); };
    hooks.system_prefers_dark = [] { return false; };
    ondrel::platform::set_hooks(&hooks);
    ondrel::install_fonts(ctx, ondrel::detect_cjk_font());
    ondrel::register_icons(ctx);
    app = ondrel::App::create();
    app.settings.show_file_panel = app.settings.show_outline_panel = app.settings.show_preview_panel = true;
    app.folder = folder;
    app.document = make_markdown();
    for (int i = 0; i < 8; ++i) frame();
  }
  ~Program() {
    ondrel::platform::set_hooks(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void frame() {
    ctx.io().MousePos = {-1000, -1000};
    ctx.begin_frame(1.0f / 60.0f);
    ondrel::update(app, ctx);
    ctx.end_frame();
  }
};

void BM_SteadyFrameAllPanels(benchmark::State& state) {
  Program program;
  for (auto _ : state) program.frame();
}
BENCHMARK(BM_SteadyFrameAllPanels)->Unit(benchmark::kMillisecond);

void BM_FrameAfterAnEdit(benchmark::State& state) {
  Program program;
  for (auto _ : state) {
    program.app.document.insert(program.app.document.size() / 2, "x");
    program.frame();
  }
}
BENCHMARK(BM_FrameAfterAnEdit)->Unit(benchmark::kMillisecond);

}  // namespace
