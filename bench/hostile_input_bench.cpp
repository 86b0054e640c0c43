// What the bounds on hostile input cost and save: counting the tables of a
// document before every parse, building the preview of tables that would
// expand far beyond their text or cost the parser far more (left as text),
// and of the widest and largest tables kept, a typed key in each, their
// HTML export, and
// decoding the largest picture decoded whole.
#include <benchmark/benchmark.h>

#include <string>

#include "ui/picture_decoders.hpp"
#include "documents/export_page.hpp"
#include "documents/incremental_markdown.hpp"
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

// 24 KB: a wide header over lines that only look blank.
std::string form_feed_rows() { return padded_table(1000, 0) + repeated("x\n\f\n", 5000); }

// 56 KB of rows and delimiter rows that never match.
std::string alternating_paragraph() { return "x\n" + repeated("|a|b|c|\n|-|-|\n", 4000); }

// A table of 64 columns of one digit each: 130 bytes a row.
std::string large_table(std::size_t rows) {
  std::string row;
  for (int c = 0; c < 64; ++c) row += "|" + std::to_string(c % 10);
  return repeated("|h", 64) + "|\n" + repeated("|-", 64) + "|\n" + repeated(row + "|\n", rows);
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

std::string hostile_text(std::int64_t which) {
  switch (which) {
    case 0: return form_feed_rows();
    case 1: return alternating_paragraph();
    case 2: return large_table(100'000);                           // 13 MB, over the cap
    default: return large_table(ondrel::kMaxTableCells / 64 - 1);  // the largest kept
  }
}

const char* const kHostileNames[] = {"form feed rows", "alternating paragraph", "13 MB table", "largest kept table"};

// The whole road of opening: the limit, then the preview's and the
// outline's parses.
void BM_OpenHostile(benchmark::State& state) {
  const std::string text = hostile_text(state.range(0));
  state.SetLabel(kHostileNames[state.range(0)]);
  for (auto _ : state) {
    ondrel::IncrementalMarkdown model;
    benchmark::DoNotOptimize(model.update(text, std::nullopt));
  }
}
BENCHMARK(BM_OpenHostile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One character typed in the middle of the text, as the worker takes it.
void BM_TypedKeyInHostile(benchmark::State& state) {
  std::string text = hostile_text(state.range(0));
  state.SetLabel(kHostileNames[state.range(0)]);
  ondrel::IncrementalMarkdown model;
  model.update(text, std::nullopt);
  std::size_t at = text.find('\n', text.size() / 2);
  for (auto _ : state) {
    text.insert(at, "y");
    benchmark::DoNotOptimize(model.update(text, ondrel::TextEdit{at, 0, 1}));
    ++at;
  }
}
BENCHMARK(BM_TypedKeyInHostile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The HTML export, which the window waits for.
void BM_ExportHostile(benchmark::State& state) {
  const std::string text = hostile_text(state.range(0));
  state.SetLabel(kHostileNames[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(ondrel::render_document_html(text));
}
BENCHMARK(BM_ExportHostile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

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
