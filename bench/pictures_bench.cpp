// Photos and hostile pictures, each loaded as the preview loads it: read
// and decoded on the pictures' worker, made a texture when collected. Each
// reports its time, how far it raised the peak resident memory, and the
// size kept. The files are written first, by the same libraries, into a
// temporary folder; each load runs in a fresh child process. Then documents
// of hostile pictures, opened, typed into and closed by the whole program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_frames.hpp"
#include "documents/text_edits.hpp"
#include "ui/pictures.hpp"
#include "support/picture_files.hpp"
#include "support/temp_dir.hpp"

namespace {

using ondrel::test::photo_row;

// Kilobytes of one line of /proc/self/status.
double status_kb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(key + ":")) return std::stod(line.substr(key.size() + 1));
  }
  return 0;
}

void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The textures' sizes, without their pixels.
class SizeTextures final : public ui::TextureStore {
 public:
  ImTextureID create(const std::uint8_t*, int width, int height) override {
    kept_width = width, kept_height = height;
    return reinterpret_cast<ImTextureID>(++next_);
  }
  void destroy(ImTextureID) override {}
  int kept_width = 0, kept_height = 0;

 private:
  std::intptr_t next_ = 0;
};

std::string photo_jpeg(int width, int height, bool progressive = false) {
  return ondrel::test::write_jpeg(
      width, height, [=](int y, std::uint8_t* row) { photo_row(width, height, y, row); }, 85, progressive);
}

std::string photo_png(int width, int height) {
  return ondrel::test::write_png(width, height, {.colour = 2, .compression = 1},
                                 [=](int y, std::uint8_t* row) { photo_row(width, height, y, row); });
}

std::string photo_webp(int width, int height) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) photo_row(width, height, y, rgb.data() + static_cast<std::size_t>(y) * width * 3);
  return ondrel::test::write_webp(width, height, rgb);
}

const std::map<std::string, std::function<std::string()>>& makers() {
  static const std::map<std::string, std::function<std::string()>> all = {
      {"jpeg_6000x4000", [] { return photo_jpeg(6000, 4000); }},
      {"jpeg_8000x6000", [] { return photo_jpeg(8000, 6000); }},
      // The decoder holds a progressive picture's coefficients whole.
      {"jpeg_8000x6000_progressive", [] { return photo_jpeg(8000, 6000, true); }},
      {"png_7000x5000", [] { return photo_png(7000, 5000); }},
      {"webp_6000x4000", [] { return photo_webp(6000, 4000); }},
      {"png_header_100000x100000", [] { return ondrel::test::png_header_only(100000, 100000); }},
      {"png_16384x16384",
       [] {
         return ondrel::test::write_png(16384, 16384, {.colour = 2, .compression = 9},
                                        [](int y, std::uint8_t* row) { std::memset(row, y / 64, 16384 * 3); });
       }},
      {"jpeg_6000x4000_cut_in_half",
       [] {
         const std::string whole = photo_jpeg(6000, 4000);
         return whole.substr(0, whole.size() / 2);
       }},
      {"png_7000x5000_cut_in_half",
       [] {
         const std::string whole = photo_png(7000, 5000);
         return whole.substr(0, whole.size() / 2);
       }},
  };
  return all;
}

struct Load {
  double seconds = 0;
  double peak_growth_mb = 0;
  int drawn = 0;
  int kept_width = 0, kept_height = 0;
};

// `work` in a child process of its own, so what earlier runs left in the
// allocator neither hides nor adds to this one's growth; T is plain data.
template <class T>
T in_child(const std::function<T()>& work) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const T result = work();
    const bool written = write(channel[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  T result;
  const bool read_all = read(channel[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return read_all ? result : T{};
}

Load load(const std::string& uri) {
  Load load;
  reset_peak();
  const double before = status_kb("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  {
    SizeTextures textures;
    ui::Pictures pictures;
    ui::PictureView view = pictures.get(textures, uri, {0, 0});
    while (view.state == ui::PictureState::Loading) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      pictures.collect(textures);
      view = pictures.get(textures, uri, {0, 0});
    }
    load.drawn = view.state == ui::PictureState::Ready;
    load.kept_width = textures.kept_width;
    load.kept_height = textures.kept_height;
  }
  load.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  load.peak_growth_mb = (status_kb("VmHWM") - before) / 1024;
  return load;
}

void BM_LoadPicture(benchmark::State& state, const std::string& name) {
  static ondrel::test::TempDir folder;
  const std::filesystem::path path = folder.path() / name;
  if (!std::filesystem::exists(path)) folder.write(name, makers().at(name)());
  const std::string uri = "file://" + path.string();
  Load worst;
  for (auto _ : state) {
    const Load load = in_child<Load>([&] { return ::load(uri); });
    state.SetIterationTime(load.seconds);
    worst.peak_growth_mb = std::max(worst.peak_growth_mb, load.peak_growth_mb);
    worst.drawn = load.drawn;
    worst.kept_width = load.kept_width, worst.kept_height = load.kept_height;
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  state.counters["peak_growth_MB"] = worst.peak_growth_mb;
  state.counters["drawn"] = worst.drawn;
  state.counters["kept_w"] = worst.drawn ? worst.kept_width : 0;
  state.counters["kept_h"] = worst.drawn ? worst.kept_height : 0;
  state.counters["kept_MB"] = worst.drawn ? worst.kept_width * 4.0 * worst.kept_height / (1 << 20) : 0;
  state.SetLabel(worst.drawn ? "drawn" : "failed");
}

// Documents of hostile pictures as the program meets them: opened with the
// preview on, one character typed, closed. Each run reports the longest
// frame, the time from the document to its first frame, the typed key's frame
// and the close, how long until every picture was drawn or had failed, and
// the peak resident memory of the program and of the rasteriser processes it
// started.
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A document and the files it names, written into `dir`.
using Maker = std::function<std::string(const ondrel::test::TempDir& dir)>;

std::string one_svg(const ondrel::test::TempDir& dir, const std::string& svg) {
  return "# Drawing\n\n![drawing](" + dir.write("drawing.svg", svg).string() + ")\n\nafter\n";
}

const std::map<std::string, Maker>& documents() {
  static const std::map<std::string, Maker> all = {
      {"png_2048_under_300_spellings",
       [](const ondrel::test::TempDir& dir) {
         dir.write("pic/a.png",
                   ondrel::test::write_png(2048, 2048, {.colour = 2, .compression = 1}, [](int y, std::uint8_t* row) {
                     ondrel::test::photo_row(2048, 2048, y, row);
                   }));
         std::string doc = "# Pictures\n\n";
         std::string dots;
         for (int i = 0; i < 300; ++i, dots += "./")
           doc += "![a](" + (dir.path() / "pic").string() + "/" + dots + "a.png)\n\n";
         return doc;
       }},
      {"svg_turbulence", [](const auto& dir) { return one_svg(dir, ondrel::test::turbulence_svg()); }},
      {"svg_doubled_uses", [](const auto& dir) { return one_svg(dir, ondrel::test::doubled_uses_svg(25)); }},
      {"svg_blurs", [](const auto& dir) { return one_svg(dir, ondrel::test::blurs_svg(2000)); }},
      {"svg_many_shapes", [](const auto& dir) { return one_svg(dir, ondrel::test::many_shapes_svg(360'000)); }},
  };
  return all;
}

struct Run {
  double longest_frame_s = 0;
  double first_frame_s = 0;  // from the document to its first frame
  double key_s = 0;          // the frame of a typed character
  double close_s = 0;
  double settled_s = 0;  // until no picture is loading
  double peak_mb = 0;
  double helper_peak_mb = 0;
  double document_kb = 0;
  int typed = 0;  // the character reached the document
  int drawn = 0;  // the picture was drawn, not failed
};

bool pictures_busy(ui::Context& ctx) {
  return ctx.pictures().loads_in_flight() > 0 || ctx.pictures().results_waiting();
}

// With `settle`, the pictures are drawn (or fail) before the key and the
// close; without, the program closes while they load.
Run open_type_close(const std::string& name, bool settle) {
  Run run;
  ondrel::test::TempDir files;
  const std::string document = documents().at(name)(files);
  run.document_kb = static_cast<double>(document.size()) / 1024;
  auto program = std::make_unique<ondrel::test::AppFrames>(ondrel::platform::Hooks{}, ImVec2{1600, 1000});
  program->app.settings.show_preview_panel = true;
  program->frame();
  const auto frame = [&] {
    const auto start = Clock::now();
    program->frame();
    run.longest_frame_s = std::max(run.longest_frame_s, seconds_since(start));
  };
  const auto opened = Clock::now();
  ondrel::replace_document(program->app, document);
  frame();
  run.first_frame_s = seconds_since(opened);
  // Frames as the shell draws them: when a picture is done, else now and then.
  for (int i = 0; i < 4 || (settle && pictures_busy(program->ctx) && seconds_since(opened) < 120); ++i) {
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.settled_s = seconds_since(opened);
  for (const char* name : {"drawing.svg", "pic/a.png"}) {
    const std::string uri = "file://" + (files.path() / name).string();
    if (!std::filesystem::exists(files.path() / name)) continue;
    run.drawn = program->ctx.pictures().get(program->ctx.textures(), uri, {0, 0}).state == ui::PictureState::Ready;
  }
  program->click({400, 300});  // into the editor
  program->ctx.input().chars.push_back(U'x');
  const std::uint64_t before = program->app.document.revision();
  const auto typed = Clock::now();
  frame();
  run.key_s = seconds_since(typed);
  run.typed = program->app.document.revision() != before;
  const auto closing = Clock::now();
  program.reset();
  run.close_s = seconds_since(closing);
  run.peak_mb = status_kb("VmHWM") / 1024;
  rusage helpers{};
  getrusage(RUSAGE_CHILDREN, &helpers);
  run.helper_peak_mb = static_cast<double>(helpers.ru_maxrss) / 1024;
  return run;
}

void BM_OpenTypeClose(benchmark::State& state, const std::string& name, bool settle) {
  Run worst;
  for (auto _ : state) {
    const Run run = in_child<Run>([&] { return open_type_close(name, settle); });
    state.SetIterationTime(run.first_frame_s + run.key_s + run.close_s);
    worst.longest_frame_s = std::max(worst.longest_frame_s, run.longest_frame_s);
    worst.first_frame_s = std::max(worst.first_frame_s, run.first_frame_s);
    worst.key_s = std::max(worst.key_s, run.key_s);
    worst.close_s = std::max(worst.close_s, run.close_s);
    worst.settled_s = std::max(worst.settled_s, run.settled_s);
    worst.peak_mb = std::max(worst.peak_mb, run.peak_mb);
    worst.helper_peak_mb = std::max(worst.helper_peak_mb, run.helper_peak_mb);
    worst.document_kb = run.document_kb;
    worst.typed = run.typed;
    worst.drawn = run.drawn;
  }
  state.counters["document_KB"] = worst.document_kb;
  state.counters["typed"] = worst.typed;
  state.counters["drawn"] = worst.drawn;
  state.counters["longest_frame_ms"] = worst.longest_frame_s * 1000;
  state.counters["first_frame_ms"] = worst.first_frame_s * 1000;
  state.counters["key_ms"] = worst.key_s * 1000;
  state.counters["close_ms"] = worst.close_s * 1000;
  state.counters["settled_s"] = worst.settled_s;
  state.counters["peak_MB"] = worst.peak_mb;
  state.counters["rasteriser_peak_MB"] = worst.helper_peak_mb;
}

const bool registered = [] {
  for (const auto& [name, make] : makers()) {
    benchmark::RegisterBenchmark(("BM_LoadPicture/" + name).c_str(), BM_LoadPicture, name)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& [name, make] : documents()) {
    for (const bool settle : {true, false}) {
      benchmark::RegisterBenchmark(((settle ? "BM_OpenTypeClose/" : "BM_OpenTypeCloseWhileLoading/") + name).c_str(),
                                   BM_OpenTypeClose, name, settle)
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
