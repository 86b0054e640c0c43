// What the bounds on hostile input cost and save: counting the tables of a
// document before every parse, building the preview of tables that would
// expand far beyond their text (left as text) and of the widest tables kept,
// and decoding the largest picture decoded whole.
#include <benchmark/benchmark.h>

#include <string>

#include "ui/picture_decoders.hpp"
#include "documents/preview_builder.hpp"
#include "documents/table_limit.hpp"

namespace {

std::string repeated(std::string_view unit, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

std::string padded_table(std::size_t columns, std::size_t rows) {
  return repeated("|a", columns) + "|\n" + repeated("|-", columns) + "|\n" + repeated("x\n", rows);
}

std::string report(std::size_t bytes) {
  const std::string chunk =
      "# Heading\n\nA paragraph with *emphasis*, **strong**, `code` and a [link](https://x.org).\n\n"
      "| a | b |\n|---|---|\n| 1 | 2 |\n\n> quoted\n\n";
  return repeated(chunk, bytes / chunk.size() + 1);
}

void BM_TableCostOfAMegabyte(benchmark::State& state) {
  const std::string text = report(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(ondrel::table_cost(text));
}
BENCHMARK(BM_TableCostOfAMegabyte)->Unit(benchmark::kMillisecond);

void BM_PreviewOfAMegabyte(benchmark::State& state) {
  const std::string text = report(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(ondrel::build_preview(text));
}
BENCHMARK(BM_PreviewOfAMegabyte)->Unit(benchmark::kMillisecond);

// 24 KB that would pad to ten million cells.
void BM_PreviewOfAWideHeaderOverManyLines(benchmark::State& state) {
  const std::string text = padded_table(1000, 10000);
  for (auto _ : state) benchmark::DoNotOptimize(ondrel::build_preview(text));
}
BENCHMARK(BM_PreviewOfAWideHeaderOverManyLines)->Unit(benchmark::kMillisecond);

// Just below the padding limit: the most a kept table can cost.
void BM_PreviewOfTheWidestKeptPadding(benchmark::State& state) {
  const std::string text = padded_table(251, 996);
  for (auto _ : state) benchmark::DoNotOptimize(ondrel::build_preview(text));
}
BENCHMARK(BM_PreviewOfTheWidestKeptPadding)->Unit(benchmark::kMillisecond);

// 8000 × 6250, the largest picture decoded whole: a one-bit BMP the decoder
// turns into 200 MB of pixels, then reduced to the kept size.
void BM_DecodeTheLargestPicture(benchmark::State& state) {
  const std::uint32_t width = 8000, height = 6250;
  const std::uint32_t row = (width + 31) / 32 * 4, offset = 62, size = offset + row * height;
  std::string file = "BM";
  const auto put = [&file](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  put(size, 4), put(0, 4), put(offset, 4), put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(1, 2);
  put(0, 4), put(row * height, 4), put(0, 4), put(0, 4), put(2, 4), put(0, 4), put(0, 4), put(0x00FFFFFF, 4);
  file.resize(size, '\x55');
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(file.data()), file.size());
  for (auto _ : state) benchmark::DoNotOptimize(ui::decode_raster(bytes));
}
BENCHMARK(BM_DecodeTheLargestPicture)->Unit(benchmark::kMillisecond);

}  // namespace
