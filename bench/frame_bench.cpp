// A whole frame of the program with a 1 MB Markdown document and every panel
// on: the steady frame (nothing changed) and a frame after an edit.
#include <benchmark/benchmark.h>

#include "app/app_frames.hpp"

namespace {

using Program = ondrel::test::LargeDocumentFrames;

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
