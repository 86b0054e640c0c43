// In-place saves of 5–50 MB killed with SIGKILL at a random moment of their
// run (or, "after_change", at a random moment of the first half-run after
// the file has begun to change), 30 of each kind: how often the file was
// left mixed, and how often the old text was then nowhere whole ("lost",
// which must stay 0).
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <random>

#include "support/in_place_saves.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace ondrel;

// The file's size or its first bytes are no longer those of `old_text`.
bool began_to_change(const fs::path& path, std::string_view old_text) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec || size != old_text.size() || test::starts_otherwise(path, old_text.substr(0, 4096));
}

void kills(benchmark::State& state, const test::InPlaceKind& kind, bool after_change) {
  if (kind.needs_root && !test::running_as_root()) {
    state.SkipWithError("needs root");
    return;
  }
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<std::size_t> size(5 << 20, 50 << 20);
  int mixed = 0, lost = 0;
  for (auto _ : state) {
    state.PauseTiming();
    test::TempDir dir;
    const test::UserStateFolder folder_of_state(dir);
    const fs::path folder = test::user_folder(dir);
    const std::string old_text = test::text_of(size(random), 'a');
    const std::string new_text = test::text_of(size(random), 'A');
    const fs::path path = kind.make(folder, old_text);
    const auto start = steady_clock::now();
    test::finished(test::start_save(path, new_text));
    const auto whole = steady_clock::now() - start;
    test::put(path, old_text);
    const double share = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    state.ResumeTiming();
    const pid_t child = test::start_save(path, new_text);
    const auto begun = steady_clock::now();
    std::optional<steady_clock::time_point> changed;
    test::signal_save_when(child, SIGKILL, [&] {
      const auto now = steady_clock::now();
      if (!after_change) return now - begun >= whole * share;
      if (!changed && began_to_change(path, old_text)) changed = now;
      return changed && now - *changed >= whole * share / 2;
    });
    test::finished(child);
    state.PauseTiming();
    const std::string now = test::read_file(path);
    if (now != old_text && now != new_text) {
      ++mixed;
      const std::optional<fs::path> copy = platform::interrupted_save_copy(path);
      if (!copy || test::read_file(*copy) != old_text) ++lost;
    }
    state.ResumeTiming();
  }
  state.counters["mixed"] = mixed;
  state.counters["lost"] = lost;
}

BENCHMARK_CAPTURE(kills, hard_links, test::kInPlaceKinds[0], false)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kills, folder_forbids_new_files, test::kInPlaceKinds[1], false)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kills, another_users_file, test::kInPlaceKinds[2], false)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kills, hard_links_after_change, test::kInPlaceKinds[0], true)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kills, folder_forbids_new_files_after_change, test::kInPlaceKinds[1], true)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kills, another_users_file_after_change, test::kInPlaceKinds[2], true)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
