// The Markdown step (preview model and outline, two parses) against two bare
// cmark-gfm parses of the same text; the word count; the folder scan.
#include <benchmark/benchmark.h>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "documents/folder_scan.hpp"
#include "documents/outline_builder.hpp"
#include "documents/preview_builder.hpp"
#include "documents/word_count.hpp"

namespace {

namespace fs = std::filesystem;

// About 1 MB of everyday Markdown: headings, styled paragraphs, lists, a
// table, code, quotes, links and pictures, some Chinese.
std::string sample_document(std::size_t size) {
  const std::string chunk =
      "## Section heading with `code`\n\n"
      "A paragraph with *emphasis*, **strong text**, ~~struck~~ words and a [link](https://example.org/page).\n"
      "It goes on over a second line with more plain words to read, and an ![picture](images/p.png \"T\").\n\n"
      "- first item\n- second item with **bold**\n- [x] a finished task\n\n"
      "1. one\n2. two\n\n"
      "| name | value |\n|------|-------|\n| alpha | 1 |\n| beta | 2 |\n\n"
      "> A quoted paragraph\n> that spans two lines.\n\n"
      "```cpp\nint main() {\n  return 0;\n}\n```\n\n"
      "\u4e2d\u6587\u7684\u6bb5\u843d\uff0c\u6709\u4e00\u4e9b\u5b57\u3002\n\n";
  std::string text;
  // The loop stops only after the chunk that crosses `size`, so the text can overshoot by up to
  // one chunk less a byte; reserving `size + chunk.size()` covers that and avoids regrowth while
  // appending.
  text.reserve(size + chunk.size());
  while (text.size() < size) text += chunk;
  return text;
}

// Builds one cmark-gfm tree of `text` and frees it again. With `extensions`, the table,
// strikethrough and tasklist extensions are attached by name, so they must have been registered
// first, as the callers passing true do before their loops.
void bare_parse(const std::string& text, bool extensions) {
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
  if (extensions) {
    for (const char* name : {"table", "strikethrough", "tasklist"}) {
      cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
    }
  }
  cmark_parser_feed(parser, text.data(), text.size());
  // The tree from `cmark_parser_finish` belongs to the caller. `DoNotOptimize` keeps it observed
  // so the parse counts, then the tree is freed before its parser.
  cmark_node* root = cmark_parser_finish(parser);
  benchmark::DoNotOptimize(root);
  cmark_node_free(root);
  cmark_parser_free(parser);
}

void BM_MarkdownStep(benchmark::State& state) {
  // 1 << 20 is 1,048,576 bytes. `sample_document` returns at least that much, ending on a whole
  // chunk.
  const std::string text = sample_document(1 << 20);
  for (auto _ : state) {
    auto blocks = ondrel::build_preview(text);
    auto outline = ondrel::build_outline(text);
    benchmark::DoNotOptimize(blocks);
    benchmark::DoNotOptimize(outline);
  }
  // Counts the text once per iteration even though two builds read it, so the rate reads as
  // document bytes per step.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MarkdownStep)->Unit(benchmark::kMillisecond);

// As the frame update runs it: the new model replaces one built before, so
// the old one is torn down cold.
void BM_MarkdownStepReplacingModel(benchmark::State& state) {
  const std::string text = sample_document(1 << 20);
  // Built once before the loop, so every timed assignment below destroys a model of full size, as
  // a frame update does; without these lines the first iteration would replace empty vectors.
  std::vector<ondrel::Block> blocks = ondrel::build_preview(text);
  std::vector<ondrel::OutlineEntry> outline = ondrel::build_outline(text);
  for (auto _ : state) {
    blocks = ondrel::build_preview(text);
    outline = ondrel::build_outline(text);
  }
}
BENCHMARK(BM_MarkdownStepReplacingModel)->Unit(benchmark::kMillisecond);

// The same two parses the step makes (with and without the extensions),
// building nothing from them.
void BM_TwoBareParses(benchmark::State& state) {
  const std::string text = sample_document(1 << 20);
  // Registration runs once, outside the timing, so the loop measures only parsing.
  cmark_gfm_core_extensions_ensure_registered();
  for (auto _ : state) {
    // One parse with extensions and one without each iteration, matching the two parses of
    // `BM_MarkdownStep` so the two times compare directly.
    bare_parse(text, true);
    bare_parse(text, false);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TwoBareParses)->Unit(benchmark::kMillisecond);

void BM_BuildPreview(benchmark::State& state) {
  const std::string text = sample_document(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(ondrel::build_preview(text));
}
BENCHMARK(BM_BuildPreview)->Unit(benchmark::kMillisecond);

void BM_BareParseWithExtensions(benchmark::State& state) {
  const std::string text = sample_document(1 << 20);
  cmark_gfm_core_extensions_ensure_registered();
  for (auto _ : state) bare_parse(text, true);
}
BENCHMARK(BM_BareParseWithExtensions)->Unit(benchmark::kMillisecond);

void BM_BuildOutline(benchmark::State& state) {
  const std::string text = sample_document(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(ondrel::build_outline(text));
}
BENCHMARK(BM_BuildOutline)->Unit(benchmark::kMillisecond);

void BM_BareParsePlain(benchmark::State& state) {
  const std::string text = sample_document(1 << 20);
  for (auto _ : state) bare_parse(text, false);
}
BENCHMARK(BM_BareParsePlain)->Unit(benchmark::kMillisecond);

void BM_CountWords(benchmark::State& state) {
  const std::string text = sample_document(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(ondrel::count_words(text));
  // Reported as bytes per second over the same 1 MB text the other benchmarks use.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CountWords)->Unit(benchmark::kMicrosecond);

// 100 folders of 100 files each (two in three of them documents), two levels.
class FolderTree : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    // `mkdtemp` rewrites the trailing XXXXXX in place, so it needs the writable buffer of
    // `pattern`. The created folder's name becomes `root_`.
    std::string pattern = (fs::temp_directory_path() / "ondrel-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    const char* extensions[] = {".md", ".txt", ".png"};
    // 100 folders times 100 files gives 10,000 files, each under "Folder N/notes", two levels
    // below the root.
    for (int folder = 0; folder < 100; ++folder) {
      const fs::path dir = root_ / ("Folder " + std::to_string(folder)) / "notes";
      fs::create_directories(dir);
      for (int file = 0; file < 100; ++file) {
        // `file % 3` picks the extension. For files 0 to 99 that gives 34 ".md", 33 ".txt" and 33
        // ".png" per folder. The temporary stream creates an empty file and closes it at the end
        // of the statement.
        std::ofstream(dir / ("File " + std::to_string(file) + extensions[file % 3]));
      }
    }
  }
  // Removes the whole temporary tree, so each run of the fixture starts from a fresh one made by
  // `SetUp`.
  void TearDown(const benchmark::State&) override { fs::remove_all(root_); }

 protected:
  fs::path root_;
};

BENCHMARK_F(FolderTree, BM_ScanFolder10000Files)(benchmark::State& state) {
  // Each iteration scans the same unchanged tree of 10,000 files; the result is kept observed so
  // the scan is not dropped.
  for (auto _ : state) benchmark::DoNotOptimize(ondrel::scan_folder(root_));
}
BENCHMARK_REGISTER_F(FolderTree, BM_ScanFolder10000Files)->Unit(benchmark::kMillisecond);

}  // namespace
