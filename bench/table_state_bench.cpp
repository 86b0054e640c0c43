// What tables keep between frames: 37,000 two-column tables, each in a
// sideways strip as the preview draws them, laid out once, 1,000 a frame.
// Reports the heap the toolkit holds afterwards for them (per table and for
// all), and the time of a frame of 1,000 tables seen again.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>

#include "ui/grid.hpp"
#include "ui/headless.hpp"
#include "ui/layout.hpp"
#include "ui/sideways_scroll.hpp"

namespace {

constexpr int kTables = 37'000;
constexpr int kPerFrame = 1'000;

std::size_t heap_in_use() { return mallinfo2().uordblks; }

void draw_tables(ui::Context& ctx, int first) {
  for (int i = first; i < first + kPerFrame; ++i) {
    ImGui::PushID(i);
    ui::begin_sideways_scroll(ctx, ImGui::GetID("table_strip"));
    ui::begin_grid(ctx, ImGui::GetID("table"));
    for (int row = 0; row < 3; ++row) {
      for (float width : {60.0f, 40.0f}) {
        ui::begin_grid_cell(ctx);
        ui::allocate(ctx, {width + static_cast<float>(row), 20});
        ui::end_grid_cell(ctx);
      }
      ui::end_grid_row(ctx);
    }
    ui::end_grid(ctx);
    ui::end_sideways_scroll(ctx);
    ImGui::PopID();
  }
}

void frame_of_tables(ui::test::Headless& h, int first) {
  h.frame([&] {
    ui::begin_region(h.ctx, {ui::Flow::TopDown, false, false, -1, -1});
    draw_tables(h.ctx, first);
    ui::end_region(h.ctx);
  });
}

void BM_TablesMeasuredOnce(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ui::test::Headless h({1180, 780});
    // The first frame also grows the toolkit's own buffers: not counted.
    frame_of_tables(h, 0);
    frame_of_tables(h, 0);
    const auto before = static_cast<double>(heap_in_use());
    state.ResumeTiming();
    for (int first = kPerFrame; first < kTables; first += kPerFrame) frame_of_tables(h, first);
    state.PauseTiming();
    const double per_table = (static_cast<double>(heap_in_use()) - before) / (kTables - kPerFrame);
    state.counters["bytes_per_table"] = per_table;
    state.counters["MB_for_37000"] = per_table * kTables / 1e6;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TablesMeasuredOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FrameOfKnownTables(benchmark::State& state) {
  ui::test::Headless h({1180, 780});
  for (int first = 0; first < kTables; first += kPerFrame) frame_of_tables(h, first);
  int first = 0;
  for (auto _ : state) {
    frame_of_tables(h, first);
    first = (first + kPerFrame) % kTables;
  }
}
BENCHMARK(BM_FrameOfKnownTables)->Unit(benchmark::kMillisecond);

}  // namespace
