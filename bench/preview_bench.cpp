// Frames of the preview of a 1 MB document: standing still, scrolling, laid
// out afresh (the panel's width changed, so no measured height serves) and
// switched on; of documents that are one huge block; and of the largest
// table the table limit keeps: standing still, scrolling, and a key typed
// into it.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>

#include "ui/frame_pacing.hpp"
#include "ui/response.hpp"
#include "labels/labels.hpp"
#include "documents/markdown_worker.hpp"
#include "documents/table_limit.hpp"
#include "app/app_frames.hpp"

namespace {

using Program = ondrel::test::LargeDocumentFrames;

const ImVec2 kOverPreview{1400, 500};

// The same program with the preview hidden: what the preview adds is the
// difference.
void BM_NoPreviewSteadyFrame(benchmark::State& state) {
  Program program(false);
  program.app.settings.show_preview_panel = false;
  for (auto _ : state) program.frame();
}
BENCHMARK(BM_NoPreviewSteadyFrame)->Unit(benchmark::kMillisecond);

void BM_PreviewSteadyFrame(benchmark::State& state) {
  Program program(false);
  for (auto _ : state) program.frame();
}
BENCHMARK(BM_PreviewSteadyFrame)->Unit(benchmark::kMillisecond);

// Each frame a wheel notch further down the document, back to the top at
// the end.
void BM_PreviewScrolling(benchmark::State& state) {
  Program program(false);
  program.mouse = kOverPreview;
  int notches = 0;
  for (auto _ : state) {
    program.wheel = ++notches % 2000 == 0 ? 1e6f : -3.0f;
    program.frame();
  }
}
BENCHMARK(BM_PreviewScrolling)->Unit(benchmark::kMillisecond);

void BM_PreviewLaidOutAfresh(benchmark::State& state) {
  Program program(false);
  const std::string key = std::string("panel.") + ondrel::kPreviewPanelId + ".width";
  int frame = 0;
  for (auto _ : state) {
    program.ctx.memory().set(key, 430 + (++frame % 2));
    program.frame();
  }
}
BENCHMARK(BM_PreviewLaidOutAfresh)->Unit(benchmark::kMillisecond);

// A document that is one block of about 1 MB: a fenced code block of short
// lines, or one paragraph of words. Standing still and scrolling through it.
std::string huge_code_block() {
  std::string doc = "```\n";
  for (int i = 0; doc.size() < 1'000'000; ++i) doc += "let value_" + std::to_string(i) + " = compute(" + std::to_string(i) + ");\n";
  return doc + "```\n";
}

std::string huge_paragraph() {
  const char* words[] = {"the", "preview", "shows", "one", "long", "paragraph", "of", "words"};
  std::string doc;
  for (int i = 0; doc.size() < 1'000'000; ++i) doc += std::string(words[i % 8]) + " ";
  return doc + "\n";
}

void huge_block(benchmark::State& state, const std::string& document, bool scrolling) {
  Program program(false);
  program.app.document.replace(document);
  for (int i = 0; i < 8; ++i) program.frame();
  program.mouse = kOverPreview;
  int notches = 0;
  for (auto _ : state) {
    if (scrolling) program.wheel = ++notches % 2000 == 0 ? 1e6f : -3.0f;
    program.frame();
  }
}

void BM_HugeCodeBlockSteadyFrame(benchmark::State& state) { huge_block(state, huge_code_block(), false); }
BENCHMARK(BM_HugeCodeBlockSteadyFrame)->Unit(benchmark::kMillisecond);
void BM_HugeCodeBlockScrolling(benchmark::State& state) { huge_block(state, huge_code_block(), true); }
BENCHMARK(BM_HugeCodeBlockScrolling)->Unit(benchmark::kMillisecond);
void BM_HugeParagraphSteadyFrame(benchmark::State& state) { huge_block(state, huge_paragraph(), false); }
BENCHMARK(BM_HugeParagraphSteadyFrame)->Unit(benchmark::kMillisecond);
void BM_HugeParagraphScrolling(benchmark::State& state) { huge_block(state, huge_paragraph(), true); }
BENCHMARK(BM_HugeParagraphScrolling)->Unit(benchmark::kMillisecond);

// 64 columns of one-digit cells under a header, as many rows as the cap on
// table cells keeps.
std::string largest_kept_table() {
  std::string header, rule, row;
  for (int c = 0; c < 64; ++c) {
    header += "|h";
    rule += "|-";
    row += "|" + std::to_string(c % 10);
  }
  std::string doc = header + "|\n" + rule + "|\n";
  for (std::uint64_t r = 0; r < ondrel::kMaxTableCells / 64 - 1; ++r) doc += row + "|\n";
  return doc;
}

double cpu_seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The table shown, the editor's caret in its third line (clicked there, as
// the window benchmark does).
struct LargeTable : Program {
  LargeTable() : Program(false) {
    app.document.replace(largest_kept_table());
    settle();
    click({800, 160});
    mouse = {-1000, -1000};
    settle();
  }
  void settle() {
    frame();
    while (app.parsed_revision != app.document.revision()) frame();
    for (int i = 0; i < 4; ++i) frame();
  }
};

void BM_LargeTableSteadyFrame(benchmark::State& state) {
  LargeTable program;
  for (auto _ : state) program.frame();
}
BENCHMARK(BM_LargeTableSteadyFrame)->Unit(benchmark::kMillisecond);

void BM_LargeTableScrolling(benchmark::State& state) {
  LargeTable program;
  program.mouse = kOverPreview;
  int notches = 0;
  for (auto _ : state) {
    program.wheel = ++notches % 2000 == 0 ? 1e6f : -3.0f;
    program.frame();
  }
}
BENCHMARK(BM_LargeTableScrolling)->Unit(benchmark::kMillisecond);

// A key typed into the table, with the frames the window's loop draws for
// it (the settle frames after input, one when the worker's result wakes it)
// until nothing asks for more; the caret's blinking frames after it are
// steady frames. Counts per key the frames built, the GUI thread's CPU time
// and that of all threads, each as the mean over the keys.
void BM_LargeTableTypedKey(benchmark::State& state) {
  LargeTable program;
  // The program's own short wait for the worker, not the tests' wait.
  program.markdown.wait_seconds = ondrel::MarkdownStep().wait_seconds;
  double frames = 0, gui = 0, all = 0;
  const auto frames_until_idle = [&](ui::FrameDemand demand) {
    for (;;) {
      const ui::FrameDecision decision = ui::decide_frame(demand);
      if (!decision.draw) return;
      program.frame();
      ++frames;
      demand = {decision.settle, false, program.ctx.repaint_requested()};
    }
  };
  for (auto _ : state) {
    const double gui_start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    const double all_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
    program.ctx.input().chars.push_back(U'y');
    frames_until_idle({0, true});
    while (program.app.parsed_revision != program.app.document.revision()) {
      program.markdown.worker->wait_for(program.app.document.revision(), std::chrono::seconds(30));
      frames_until_idle({0, false, true});
    }
    while (program.markdown.worker->busy()) std::this_thread::yield();
    gui += cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - gui_start;
    all += cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - all_start;
  }
  const auto keys = static_cast<double>(state.iterations());
  state.counters["frames_per_key"] = frames / keys;
  state.counters["gui_cpu_ms"] = gui * 1e3 / keys;
  state.counters["cpu_all_ms"] = all * 1e3 / keys;
}
BENCHMARK(BM_LargeTableTypedKey)->Unit(benchmark::kMillisecond)->Iterations(10);

// The frame of the click that switches the preview on, with the step's own
// bounded wait: a short document's blocks come in it, the 1 MB one's later.
void BM_PreviewSwitchedOnClickFrame(benchmark::State& state) {
  Program program(false);
  if (state.range(0) == 0) program.app.document.replace("# Short\n\nA few words.\n");
  program.markdown.wait_seconds = 0.004;
  ui::record_items(program.ctx, true);
  program.frame();
  const ui::ItemRecord* item =
      ui::find_item(program.ctx, ondrel::labels_for(ondrel::Language::English)[ondrel::label::kPreview]);
  if (item == nullptr) return state.SkipWithError("no preview switch");
  const ImVec2 button = item->response.rect.GetCenter();
  const auto settle = [&] {
    program.markdown.worker->wait_for(program.app.document.revision(), std::chrono::nanoseconds::max());
    for (int i = 0; i < 3; ++i) program.frame();
  };
  std::size_t shown_in_click_frame = 0, clicks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    program.app.settings.show_preview_panel = false;
    settle();
    program.mouse = button;
    program.frame();
    program.mouse_down = true;
    program.frame();
    program.mouse_down = false;
    state.ResumeTiming();
    program.frame();
    state.PauseTiming();
    shown_in_click_frame += program.app.preview_blocks.empty() ? 0 : 1;
    ++clicks;
    settle();
    state.ResumeTiming();
  }
  state.counters["blocks_in_click_frame"] = static_cast<double>(shown_in_click_frame) / static_cast<double>(clicks);
}
BENCHMARK(BM_PreviewSwitchedOnClickFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
