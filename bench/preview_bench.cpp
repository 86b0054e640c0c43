// Frames of the preview of a 1 MB document: standing still, scrolling, and
// laid out afresh (the panel's width changed, so no measured height serves).
#include <benchmark/benchmark.h>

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

}  // namespace
