// The text editor over a 1 MB document of 20 000 lines, Latin and Chinese
// mixed: a steady frame, a keystroke in the middle, the first layout, and
// what the editor keeps for the document.
#include <benchmark/benchmark.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <functional>
#include <random>
#include <string>

#include "ui/context.hpp"
#include "ui/text_editor.hpp"
#include "ui/text_layout.hpp"

namespace {

std::string make_document() {
  const char* latin[] = {"the", "editor", "wraps", "long", "lines", "at", "spaces", "and", "keeps", "every", "byte"};
  const char* chinese[] = {"中文", "文本", "编辑器", "自动换行", "测试", "内容", "字符"};
  std::mt19937 rng(42);
  std::string doc;
  doc.reserve(1100000);
  for (int line = 0; line < 20000; ++line) {
    // Mostly short lines, some long enough to wrap several times.
    const std::size_t target = rng() % 10 == 0 ? 120 + rng() % 160 : 8 + rng() % 44;
    std::string text;
    while (text.size() < target) {
      if (rng() % 3 == 0) text += chinese[rng() % 7];
      else text += std::string(latin[rng() % 11]) + " ";
    }
    doc += text + "\n";
  }
  return doc;
}

const std::string& document() {
  static const std::string doc = make_document();  // built once for all runs
  return doc;
}

struct Frames {
  ui::Context ctx{{1180, 780}};
  std::string text = document();
  ui::TextEditorOptions options;
  const char* id = "editor";
  ui::TextEditorResponse last;
  bool with_editor = true;
  bool measure_memory = false;
  std::size_t memory = 0;

  Frames() {
    options.font = {ui::kProportional, 16};
    options.hint = "Start writing…";
    for (int i = 0; i < 6; ++i) frame();
  }
  void frame(const std::function<void()>& before = {}) {
    ImGuiIO& io = ctx.io();
    if (before) before();
    ctx.begin_frame(1.0f / 60.0f);
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("main", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::BeginChild("scroll", {880, 700}, false, ImGuiWindowFlags_NoScrollbar);
    ImGui::PopStyleVar();
    if (with_editor) last = ui::text_editor(ctx, id, text, options);
    if (measure_memory) memory = ui::text_editor_memory(ctx, id);
    ImGui::EndChild();
    ImGui::End();
    ctx.end_frame();
  }
  // Focus with a click on the first line, then the cursor to the middle.
  void focus_middle() {
    ImGuiIO& io = ctx.io();
    io.MousePos = {40, 8};
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    for (int i = 0; i < 10000; i += 500) {
      for (int k = 0; k < 500; ++k) ctx.input().key_presses.push_back({GLFW_KEY_DOWN, 0});
      frame();
    }
    frame();
  }
};

// The same frame without the editor: what the toolkit's frame costs alone.
void BM_FrameWithoutEditor(benchmark::State& state) {
  Frames f;
  f.with_editor = false;
  for (auto _ : state) f.frame();
}
BENCHMARK(BM_FrameWithoutEditor)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrameUnfocused(benchmark::State& state) {
  Frames f;
  for (auto _ : state) f.frame();
  f.measure_memory = true;
  f.frame();
  state.counters["editor_bytes"] = static_cast<double>(f.memory);
  state.counters["document_bytes"] = static_cast<double>(f.text.size());
}
BENCHMARK(BM_SteadyFrameUnfocused)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrameFocusedInTheMiddle(benchmark::State& state) {
  Frames f;
  f.focus_middle();
  for (auto _ : state) f.frame();
  state.counters["cursor"] = static_cast<double>(f.last.cursor_range ? f.last.cursor_range->cursor : 0);
}
BENCHMARK(BM_SteadyFrameFocusedInTheMiddle)->Unit(benchmark::kMicrosecond);

// One frame with one key: a typed character, then its deletion, in turn.
void BM_KeystrokeInTheMiddle(benchmark::State& state) {
  Frames f;
  f.focus_middle();
  bool type = true;
  for (auto _ : state) {
    f.frame([&] {
      if (type) f.ctx.input().chars.push_back(U'x');
      else f.ctx.input().key_presses.push_back({GLFW_KEY_BACKSPACE, 0});
    });
    type = !type;
  }
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Unit(benchmark::kMicrosecond);

// A frame after the owner changed the text in the middle (as Ctrl+B does):
// finding the change, recording it for undo, laying out its paragraph.
void BM_OutsideChangeInTheMiddle(benchmark::State& state) {
  Frames f;
  const std::size_t middle = f.text.find('\n', f.text.size() / 2) + 1;
  bool insert = true;
  for (auto _ : state) {
    f.frame([&] {
      if (insert) f.text.insert(middle, "**");
      else f.text.erase(middle, 2);
    });
    insert = !insert;
  }
}
BENCHMARK(BM_OutsideChangeInTheMiddle)->Unit(benchmark::kMicrosecond);

// The whole document laid out from nothing, as on the first frame or after a
// change of width or font.
void BM_FirstLayout(benchmark::State& state) {
  Frames f;
  f.ctx.begin_frame(1.0f / 60.0f);
  const ui::GlyphWidths widths(f.ctx.fonts().get(ui::kProportional, 16), 16);
  for (auto _ : state) {
    ui::TextLayout layout;
    layout.build(f.text, widths, 872);
    benchmark::DoNotOptimize(layout.line_count());
  }
  f.ctx.end_frame();
}
BENCHMARK(BM_FirstLayout)->Unit(benchmark::kMillisecond);

// The editor's first frame over the document: its copy, the font manager's
// look at every character, and the layout.
void BM_FirstFrame(benchmark::State& state) {
  Frames f;
  int n = 0;
  std::string ids;
  for (auto _ : state) {
    ids = "editor" + std::to_string(++n);
    f.id = ids.c_str();
    f.frame();
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
