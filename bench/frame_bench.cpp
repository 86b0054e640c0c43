// Whole frames of the program with every panel on, for documents of 100 KB,
// 1 MB and 10 MB: the steady frame (nothing changed), and a character typed
// into the editor (also counted in frames built and presented as the
// window's loop would run them). For the typed character: the GUI thread's time for the
// frame that takes it, for the one that hands it to the Markdown worker and
// for the costliest of those and the ones that take the worker's result,
// how long until the preview and outline show it, and
// the CPU time of all threads the edit costs (reported as medians).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "documents/markdown_worker.hpp"
#include "app/app_frames.hpp"
#include "ui/frame_fingerprint.hpp"
#include "ui/frame_pacing.hpp"

namespace {

// The benchmarks measure the frame as the program runs it: with the short
// bounded wait, not the tests' wait for the worker.
struct Program : ondrel::test::LargeDocumentFrames {
  Program() { markdown.wait_seconds = ondrel::MarkdownStep().wait_seconds; }
};
using Clock = std::chrono::steady_clock;

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The bench document repeated to `size` bytes, cut after a block.
std::string sized_document(std::size_t size) {
  const std::string unit = ondrel::test::large_markdown();
  std::string text;
  text.reserve(size + unit.size());
  while (text.size() < size) text += unit;
  text.resize(text.rfind("\n\n", size) + 2);
  return text;
}

// Until the worker has built the model of the current document.
void settle(Program& p) {
  p.frame();  // hands the text over
  while (p.app.parsed_revision != p.app.document.revision()) {
    p.markdown.worker->wait_for(p.app.document.revision(), std::chrono::seconds(30));
    p.frame();
  }
  for (int i = 0; i < 3; ++i) p.frame();
}

void load(Program& p, std::size_t size) {
  replace_document(p.app, sized_document(size));
  settle(p);
  // Focus the editor near the top of the text, where the preview shows it.
  p.click({800, 160});
  p.mouse = {-1000, -1000};
  settle(p);
}

void BM_SteadyFrame(benchmark::State& state) {
  Program program;
  load(program, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) program.frame();
}
BENCHMARK(BM_SteadyFrame)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_TypedCharacter(benchmark::State& state) {
  Program program;
  load(program, static_cast<std::size_t>(state.range(0)));
  const double size_before = static_cast<double>(program.app.document.size());
  std::vector<double> gui_ms, handover_ms, worst_ms, frame_ms, shown_ms, cpu_ms;
  for (auto _ : state) {
    const double cpu_start = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double gui_start = seconds(CLOCK_THREAD_CPUTIME_ID);
    const auto start = Clock::now();
    program.ctx.input().chars.push_back(U'x');
    program.frame();
    gui_ms.push_back((seconds(CLOCK_THREAD_CPUTIME_ID) - gui_start) * 1e3);
    frame_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // The editor counts its edit after the Markdown step: the shell's next
    // frame (it draws a few after input) hands the text over; a frame also
    // follows when the worker wakes the shell.
    const double handover_start = seconds(CLOCK_THREAD_CPUTIME_ID);
    program.frame();
    handover_ms.push_back((seconds(CLOCK_THREAD_CPUTIME_ID) - handover_start) * 1e3);
    double worst = std::max(gui_ms.back(), handover_ms.back());
    while (program.app.parsed_revision != program.app.document.revision()) {
      program.markdown.worker->wait_for(program.app.document.revision(), std::chrono::seconds(30));
      const double result_start = seconds(CLOCK_THREAD_CPUTIME_ID);
      program.frame();
      worst = std::max(worst, (seconds(CLOCK_THREAD_CPUTIME_ID) - result_start) * 1e3);
    }
    worst_ms.push_back(worst);
    shown_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // Done when the worker has also freed what the edit replaced.
    while (program.markdown.worker->busy()) std::this_thread::yield();
    cpu_ms.push_back((seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start) * 1e3);
  }
  state.counters["typed"] = static_cast<double>(program.app.document.size()) - size_before;
  state.counters["gui_cpu_ms"] = median(gui_ms);
  state.counters["frame_ms"] = median(frame_ms);
  state.counters["next_gui_cpu_ms"] = median(handover_ms);
  state.counters["next_gui_max_ms"] = *std::max_element(handover_ms.begin(), handover_ms.end());
  // The costliest GUI-thread frame the edit caused: key, handover or result.
  state.counters["worst_gui_cpu_ms"] = median(worst_ms);
  state.counters["shown_ms"] = median(shown_ms);
  state.counters["shown_max_ms"] = *std::max_element(shown_ms.begin(), shown_ms.end());
  state.counters["cpu_all_ms"] = median(cpu_ms);
}
BENCHMARK(BM_TypedCharacter)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(40);

// A typed character as the window's loop runs it: the key's input starts
// the settle frames, the worker's answer wakes the loop for one more; a
// frame is presented only when its picture differs from the one shown, and
// then drawn only where it differs. Reports per character the frames built
// and presented, and the share of the window drawn per presented frame.
void BM_TypedCharacterFrames(benchmark::State& state) {
  Program program;
  load(program, static_cast<std::size_t>(state.range(0)));
  ui::TextureRevisions revisions;
  ui::ScreenContents screen;
  ui::ShownFrame shown;
  int rebuilds = -1;
  double built = 0, presented = 0, drawn_share = 0;
  const auto frame = [&] {
    program.frame();
    ++built;
    if (program.ctx.fonts().rebuild_count() != rebuilds) revisions.changed(program.ctx.fonts().atlas().TexID);
    rebuilds = program.ctx.fonts().rebuild_count();
    const ImDrawData& data = *ImGui::GetDrawData();
    if (!screen.present(ui::draw_data_fingerprint(data, revisions))) return;
    ++presented;
    for (const ImRect& area : shown.changed_areas(data, revisions))
      drawn_share += area.GetArea() / (data.DisplaySize.x * data.DisplaySize.y);
    shown.keep(data, revisions);
  };
  frame();
  std::int64_t chars = 0;
  for (auto _ : state) {
    program.ctx.input().chars.push_back(U'x');
    ui::FrameDemand demand{0, true};
    for (;;) {
      const ui::FrameDecision decision = ui::decide_frame(demand);
      if (!decision.draw) break;
      frame();
      demand = {decision.settle, false, program.ctx.repaint_requested()};
    }
    // Woken by the worker's answer.
    while (program.app.parsed_revision != program.app.document.revision()) {
      program.markdown.worker->wait_for(program.app.document.revision(), std::chrono::seconds(30));
      demand = {0, false, true};
      for (;;) {
        const ui::FrameDecision decision = ui::decide_frame(demand);
        if (!decision.draw) break;
        frame();
        demand = {decision.settle, false, program.ctx.repaint_requested()};
      }
    }
    while (program.markdown.worker->busy()) std::this_thread::yield();
    ++chars;
  }
  state.counters["built_per_char"] = built / static_cast<double>(chars);
  state.counters["presented_per_char"] = presented / static_cast<double>(chars);
  state.counters["drawn_share"] = presented > 0 ? drawn_share / presented : 0;
}
BENCHMARK(BM_TypedCharacterFrames)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(40);

// A whole new document (Open): the frame that hands it over, and the time
// until the preview shows it.
void BM_ReplacedDocument(benchmark::State& state) {
  Program program;
  load(program, static_cast<std::size_t>(state.range(0)));
  const std::string one = sized_document(static_cast<std::size_t>(state.range(0)));
  const std::string other = one + "# The end\n";
  std::vector<double> gui_ms, shown_ms;
  bool flip = false;
  for (auto _ : state) {
    const double gui_start = seconds(CLOCK_THREAD_CPUTIME_ID);
    const auto start = Clock::now();
    replace_document(program.app, (flip = !flip) ? other : one);
    program.frame();
    gui_ms.push_back((seconds(CLOCK_THREAD_CPUTIME_ID) - gui_start) * 1e3);
    settle(program);
    shown_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  state.counters["gui_cpu_ms"] = median(gui_ms);
  state.counters["shown_ms"] = median(shown_ms);
}
BENCHMARK(BM_ReplacedDocument)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
