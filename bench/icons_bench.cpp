// Rasterising the 58 built-in icons, as the first frame that shows them at
// a size does (SVG parse, cairo render, straight-alpha conversion).
#include <benchmark/benchmark.h>

#include "widgets/icons.hpp"
#include "ui/picture_decoders.hpp"

namespace {

void BM_RasteriseAllIcons(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (const ondrel::IconRecord& record : ondrel::icon_table) {
      auto picture = ui::rasterise_svg(ondrel::icon_svg(record.icon), side, side);
      benchmark::DoNotOptimize(picture);
    }
  }
  state.counters["per_icon_us"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * ondrel::kIconCount,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_RasteriseAllIcons)->Arg(17)->Arg(34)->Unit(benchmark::kMillisecond);

}  // namespace
