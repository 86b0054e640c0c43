// What hostile documents and folders cost the GUI thread: a heading of a
// megabyte, a code block that is one line of two megabytes, an SVG that the
// SVG library gives up on, a folder tree whose links each lead twice to the
// next folder, a document beside 90 000 empty folders or a link to the root,
// and typing and saving with 100 000 files listed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/app_frames.hpp"
#include "documents/document_commands.hpp"
#include "documents/folder_scan.hpp"
#include "documents/text_edits.hpp"
#include "support/picture_files.hpp"
#include "support/temp_dir.hpp"
#include "ui/pictures.hpp"

namespace {

using Program = ondrel::test::LargeDocumentFrames;

const ImVec2 kOverPreview{1400, 500};

std::size_t count_nodes(const std::vector<ondrel::FileNode>& nodes) {
  std::size_t n = nodes.size();
  for (const ondrel::FileNode& node : nodes) n += count_nodes(node.children);
  return n;
}

// The document changes at byte `at` each time (one character, back and
// forth) and the program, every panel on, draws the frames that follow an
// edit.
void edits(benchmark::State& state, const std::string& document, std::size_t at) {
  Program program(true);
  program.app.document.replace(document);
  for (int i = 0; i < 4; ++i) program.frame();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    program.app.document.splice(at, 1, flip ? "x" : "y");
    for (int i = 0; i < 3; ++i) program.frame();
  }
}

void steady(benchmark::State& state, const std::string& document) {
  Program program(true);
  program.app.document.replace(document);
  for (int i = 0; i < 4; ++i) program.frame();
  for (auto _ : state) program.frame();
}

std::string long_heading() { return "# " + std::string(1 << 20, 'H') + "\n\nafter\n"; }

std::string long_code_line() { return "```\n" + std::string(2 << 20, 'c') + "\n```\n\nafter\n"; }

void BM_LongHeadingEdit(benchmark::State& state) {
  const std::string doc = long_heading();
  edits(state, doc, doc.size() - 3);
}
BENCHMARK(BM_LongHeadingEdit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LongHeadingEditInIt(benchmark::State& state) { edits(state, long_heading(), 1000); }
BENCHMARK(BM_LongHeadingEditInIt)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LongHeadingSteadyFrame(benchmark::State& state) { steady(state, long_heading()); }
BENCHMARK(BM_LongHeadingSteadyFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LongCodeLineEditAfterIt(benchmark::State& state) {
  const std::string doc = long_code_line();
  edits(state, doc, doc.size() - 3);
}
BENCHMARK(BM_LongCodeLineEditAfterIt)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LongCodeLineEditInIt(benchmark::State& state) { edits(state, long_code_line(), 1000); }
BENCHMARK(BM_LongCodeLineEditInIt)->Unit(benchmark::kMillisecond)->Iterations(3);

// A list item and a quoted code block of a megabyte each.
std::string long_item() {
  std::string doc = "- ";
  while (doc.size() < (1 << 20)) doc += "item words ";
  return doc + "\n\nafter\n";
}

std::string long_quoted_code() {
  std::string doc = "> ```\n";
  for (int i = 0; doc.size() < (1 << 20); ++i) doc += "> let x" + std::to_string(i) + " = 1;\n";
  return doc + "> ```\n\nafter\n";
}

void BM_LongListItemSteadyFrame(benchmark::State& state) { steady(state, long_item()); }
BENCHMARK(BM_LongListItemSteadyFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LongQuotedCodeSteadyFrame(benchmark::State& state) { steady(state, long_quoted_code()); }
BENCHMARK(BM_LongQuotedCodeSteadyFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// 2 KB of <use> elements each drawing the one before twice: the SVG library
// works for seconds and then refuses. Each frame the mouse moves over it.
void BM_FailingSvgMouseMove(benchmark::State& state) {
  Program program(false);
  const std::filesystem::path svg = program.dir().write("bomb.svg", ondrel::test::doubled_uses_svg(25));
  program.app.document.replace("![bomb](" + svg.string() + ")\n");
  // Until the file is read, then frames in which the first raster is tried.
  const std::string uri = "file://" + svg.string();
  for (int i = 0;
       i < 2000 && program.ctx.pictures().get(program.ctx.textures(), uri, {0, 0}).state == ui::PictureState::Loading;
       ++i) {
    program.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (int i = 0; i < 4; ++i) program.frame();
  float x = 0;
  for (auto _ : state) {
    x = x > 100 ? 0 : x + 7;
    program.mouse = {kOverPreview.x - 200 + x, 150};
    program.frame();
  }
}
BENCHMARK(BM_FailingSvgMouseMove)->Unit(benchmark::kMillisecond)->Iterations(5);

// 25 folders, each with a document and two links to the next.
void BM_ScanDoubledFolderLinks(benchmark::State& state) {
  ondrel::test::TempDir dir;
  const int levels = static_cast<int>(state.range(0));
  for (int i = 0; i < levels; ++i) dir.write("f" + std::to_string(i) + "/doc.md", "");
  for (int i = 0; i + 1 < levels; ++i) {
    const std::filesystem::path next = dir.path() / ("f" + std::to_string(i + 1));
    std::filesystem::create_directory_symlink(next, dir.path() / ("f" + std::to_string(i)) / "one");
    std::filesystem::create_directory_symlink(next, dir.path() / ("f" + std::to_string(i)) / "two");
  }
  std::size_t nodes = 0;
  for (auto _ : state) nodes = count_nodes(ondrel::scan_folder(dir.path() / "f0"));
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_ScanDoubledFolderLinks)->Arg(14)->Arg(16)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(1);

// A document beside `folders` empty folders, made once for the program.
const std::filesystem::path& beside_empty_folders(int folders) {
  static ondrel::test::TempDir dir;
  static int made = 0;
  for (; made < folders; ++made) std::filesystem::create_directory(dir.path() / ("d" + std::to_string(made)));
  dir.write("doc.md", "# beside empty folders\n");
  return dir.path();
}

// The scan itself, on whichever thread runs it.
void BM_ScanBesideEmptyFolders(benchmark::State& state) {
  const std::filesystem::path& folder = beside_empty_folders(90000);
  std::size_t nodes = 0;
  for (auto _ : state) nodes = count_nodes(ondrel::scan_folder(folder));
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_ScanBesideEmptyFolders)->Unit(benchmark::kMillisecond)->Iterations(3);

// Open and the frame after it, as the window's thread runs them: the time
// until the opened document is shown.
void BM_OpenBesideEmptyFolders(benchmark::State& state) {
  const std::filesystem::path& folder = beside_empty_folders(90000);
  Program program(true);
  program.folders.step_wait = ondrel::FolderScanner([] {}).step_wait;
  for (auto _ : state) {
    program.app.folder.reset();  // a folder not shown yet, as at the first open
    ondrel::open_file(program.app, folder / "doc.md");
    program.frame();
  }
}
BENCHMARK(BM_OpenBesideEmptyFolders)->Unit(benchmark::kMillisecond)->Iterations(5);

// A link to the file system's root beside a document.
void BM_ScanLinkToRoot(benchmark::State& state) {
  ondrel::test::TempDir dir;
  dir.write("doc.md", "");
  std::filesystem::create_directory_symlink("/", dir.path() / "root");
  std::size_t nodes = 0;
  for (auto _ : state) nodes = count_nodes(ondrel::scan_folder(dir.path()));
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_ScanLinkToRoot)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program with 100 000 documents listed in the file panel, a file of
// them open.
struct ListedFiles : Program {
  ListedFiles() : Program(true) {
    for (int i = 0; i < 100000; ++i) dir().write("many/f" + std::to_string(i) + ".md", "");
    ondrel::open_file(app, dir().path() / "many" / "f0.md");
    for (int i = 0; i < 4; ++i) frame();
  }
};

void BM_KeyWithManyFilesListed(benchmark::State& state) {
  ListedFiles program;
  state.counters["listed"] = static_cast<double>(program.app.file_tree.size());
  for (auto _ : state) {
    ondrel::splice_document(program.app, 0, 0, "x");
    program.frame();
  }
}
BENCHMARK(BM_KeyWithManyFilesListed)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SaveWithManyFilesListed(benchmark::State& state) {
  ListedFiles program;
  for (auto _ : state) {
    ondrel::splice_document(program.app, 0, 0, "x");
    ondrel::save_document(program.app);
    program.frame();
  }
}
BENCHMARK(BM_SaveWithManyFilesListed)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
