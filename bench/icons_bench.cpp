// Rasterising the 58 built-in icons, as the first frame that shows them at
// a size does: the built-in rasteriser the program uses (its drawings parsed
// once, as the pictures keep them), the parse alone, and for comparison the
// SVG library on the same files (parse, cairo render, straight alpha).
#include <benchmark/benchmark.h>

#include <vector>

#include "ui/icon_drawing.hpp"
#include "ui/icon_raster.hpp"
#include "platform/svg_drawing.hpp"
#include "widgets/icons.hpp"

namespace {

void per_icon(benchmark::State& state) {
  state.counters["per_icon_us"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * ondrel::kIconCount,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

std::vector<ui::Drawing> drawings() {
  std::vector<ui::Drawing> out;
  for (const ondrel::IconRecord& record : ondrel::icon_table) {
    out.push_back(*ui::parse_drawing(ondrel::icon_svg(record.icon)).drawing);
  }
  return out;
}

void BM_RasteriseAllIcons(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::vector<ui::Drawing> all = drawings();
  ui::IconRasteriser rasteriser;
  for (auto _ : state) {
    for (const ui::Drawing& drawing : all) {
      auto picture = rasteriser.rasterise(drawing, side, side);
      benchmark::DoNotOptimize(picture);
    }
  }
  per_icon(state);
}
BENCHMARK(BM_RasteriseAllIcons)->Arg(17)->Arg(34)->Arg(96)->Unit(benchmark::kMillisecond);

void BM_ParseAllIcons(benchmark::State& state) {
  for (auto _ : state) {
    for (const ondrel::IconRecord& record : ondrel::icon_table) {
      auto parsed = ui::parse_drawing(ondrel::icon_svg(record.icon));
      benchmark::DoNotOptimize(parsed);
    }
  }
  per_icon(state);
}
BENCHMARK(BM_ParseAllIcons)->Unit(benchmark::kMillisecond);

// The first raster of the first icon: FreeType and its stroker made.
void BM_FirstIconRaster(benchmark::State& state) {
  const std::vector<ui::Drawing> all = drawings();
  for (auto _ : state) {
    ui::IconRasteriser rasteriser;
    auto picture = rasteriser.rasterise(all.front(), 17, 17);
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(BM_FirstIconRaster)->Unit(benchmark::kMicrosecond);

void BM_RasteriseAllIconsWithTheSvgLibrary(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (const ondrel::IconRecord& record : ondrel::icon_table) {
      auto picture = ondrel::platform::draw_svg(ondrel::icon_svg(record.icon), side, side);
      benchmark::DoNotOptimize(picture);
    }
  }
  per_icon(state);
}
BENCHMARK(BM_RasteriseAllIconsWithTheSvgLibrary)->Arg(17)->Arg(34)->Arg(96)->Unit(benchmark::kMillisecond);

}  // namespace
