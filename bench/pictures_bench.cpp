// Photos and hostile pictures, each loaded as the preview loads it: read
// and decoded on the pictures' worker, made a texture when collected. Each
// reports its time, how far it raised the peak resident memory, and the
// size kept. The files are written first, by the same libraries, into a
// temporary folder; each load runs in a fresh child process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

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

// In a child process of its own, so what earlier pictures left in the
// allocator neither hides nor adds to this one's growth.
Load load_in_child(const std::string& uri) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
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
    const bool written = write(channel[1], &load, sizeof load) == static_cast<ssize_t>(sizeof load);
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  Load load;
  const bool read_all = read(channel[0], &load, sizeof load) == static_cast<ssize_t>(sizeof load);
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return read_all ? load : Load{};
}

void BM_LoadPicture(benchmark::State& state, const std::string& name) {
  static ondrel::test::TempDir folder;
  const std::filesystem::path path = folder.path() / name;
  if (!std::filesystem::exists(path)) folder.write(name, makers().at(name)());
  const std::string uri = "file://" + path.string();
  Load worst;
  for (auto _ : state) {
    const Load load = load_in_child(uri);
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

const bool registered = [] {
  for (const auto& [name, make] : makers()) {
    benchmark::RegisterBenchmark(("BM_LoadPicture/" + name).c_str(), BM_LoadPicture, name)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
