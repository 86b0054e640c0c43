// Saves that write a file in place, and saves cut short by SIGKILL: the old
// text stays whole in the file or in its copy, and what the program cleans
// up afterwards is only what it wrote itself.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>

#include "platform/platform.hpp"
#include "support/in_place_saves.hpp"

namespace ondrel::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::read_file;

bool is_temp_name(const fs::path& path) { return path.filename().native().starts_with(".ondrel-save-"); }

// A temporary file being written: by then the save has noted it.
bool temp_being_written(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (is_temp_name(entry.path()) && fs::file_size(entry.path(), ec) > 0) return true;
  }
  return false;
}

// The file's size or its first bytes are no longer those of `old_text`.
bool began_to_change(const fs::path& path, std::string_view old_text) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec || size != old_text.size() || test::starts_otherwise(path, old_text.substr(0, 4096));
}

// Kills in-place saves at moments spread over their whole run, every other
// one soon after the file has begun to change, the new text longer or
// shorter than the old; each must leave the old text whole in the file, or
// the new one, or the file mixed with the old text whole in the copy the
// open-time lookup finds.
TEST(InPlaceSaveKilled, LeavesTheOldTextWholeInTheFileOrInItsCopy) {
  std::mt19937 random(std::random_device{}());
  constexpr int kTrials = 8;
  for (const test::InPlaceKind& kind : test::kInPlaceKinds) {
    SCOPED_TRACE(kind.name);
    if (kind.needs_root && !test::running_as_root()) continue;
    int mixed = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
      test::TempDir dir;
      const test::UserStateFolder state(dir);
      const fs::path folder = test::user_folder(dir);
      const std::string old_text = test::text_of(std::uniform_int_distribution<std::size_t>(1, 3)(random) << 20, 'a');
      const std::string new_text = test::text_of(std::uniform_int_distribution<std::size_t>(1, 3)(random) << 20, 'A');
      const fs::path path = kind.make(folder, old_text);
      // How long a whole save takes here, to spread the kills over it.
      const auto start = steady_clock::now();
      ASSERT_TRUE(test::finished(test::start_save(path, old_text)));
      const auto whole = steady_clock::now() - start;
      const double share = std::uniform_real_distribution<double>(0.0, 1.3)(random);
      const pid_t child = test::start_save(path, new_text);
      const auto begun = steady_clock::now();
      std::optional<steady_clock::time_point> changed;
      test::signal_save_when(child, SIGKILL, [&] {
        const auto now = steady_clock::now();
        if (trial % 2 == 0) return now - begun >= whole * share;
        if (!changed && began_to_change(path, old_text)) changed = now;
        return changed && now - *changed >= microseconds(500) * share;
      });
      test::finished(child);

      const std::string now = read_file(path);
      if (now == old_text || now == new_text) continue;
      ++mixed;
      const std::optional<fs::path> copy = interrupted_save_copy(path);
      ASSERT_TRUE(copy) << "the file holds " << now.size() << " bytes of neither text, and no copy is found";
      EXPECT_TRUE(read_file(*copy) == old_text);
      EXPECT_EQ(copy->parent_path() == path.parent_path(), kind.copy_beside) << *copy;
    }
    RecordProperty(std::string(kind.name) + " mixed", mixed);
  }
}

TEST(InPlaceSave, FailsWhenTheOldTextCanBeCopiedNowhere) {
  test::TempDir dir;
  const fs::path folder = test::user_folder(dir);
  const fs::path path = test::user_file(folder, "doc.md", "old", 0666);
  ::chmod(folder.c_str(), 0555);
  platform::Hooks hooks;
  hooks.state_folder = [] { return std::optional<fs::path>(); };
  const test::ScopedHooks scoped(hooks);
  const auto run = test::run_unprivileged([&] {
    const auto error = write_file_replacing(path, "new");
    return error ? error->text : "ok";
  });
  if (!run.output) GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why_not;
  EXPECT_EQ(*run.output, "Permission denied");
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(test::entries_in(folder), 1u);
}

// A save killed while it writes its temporary file leaves that file; the
// next save removes it, and nothing else: not a file of the same form the
// user made, nor the temporary file of a save still at work.
TEST(AbandonedSaves, OnlyTheTemporaryFilesTheProgramNotedGo) {
  test::TempDir dir;
  const test::UserStateFolder state(dir);
  const fs::path folder = test::user_folder(dir);
  const fs::path path = test::user_file(folder, "doc.md", "old", 0644);
  const std::string big = test::text_of(48 << 20, 'A');
  bool left_one = false;
  for (int attempt = 0; attempt < 10 && !left_one; ++attempt) {
    const pid_t child = test::start_save(path, big);
    left_one = test::signal_save_when(child, SIGKILL, [&] { return temp_being_written(folder); });
    test::finished(child);
  }
  ASSERT_TRUE(left_one) << "no save was caught while writing its temporary file";
  std::vector<fs::path> abandoned;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (is_temp_name(entry.path())) abandoned.push_back(entry.path());
  }
  ASSERT_EQ(abandoned.size(), 1u);

  // Of the user's own, in the very form of the program's names.
  const fs::path users[] = {test::user_file(folder, ".ondrel-save-123456789", "mine", 0644),
                            test::user_file(folder, ".ondrel-save-0123456789abcdef", "mine", 0644),
                            test::user_file(folder, "doc.md.ondrel-backup", "mine", 0644)};
  // A save at work elsewhere holds its temporary file: stopped, not killed.
  const fs::path other = test::user_file(folder, "other.md", "old", 0644);
  const pid_t at_work = test::start_save(other, big);
  const bool stopped = test::signal_save_when(at_work, SIGSTOP, [&] {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (is_temp_name(entry.path()) && entry.path() != abandoned[0] && entry.path() != users[0] &&
          entry.path() != users[1]) {
        return true;
      }
    }
    return false;
  });

  const auto run = test::run_unprivileged([&] {
    const auto error = write_file_replacing(folder / "third.md", "x");
    return error ? error->text : "ok";
  });
  ASSERT_TRUE(run.output) << run.why_not;
  EXPECT_EQ(*run.output, "ok");
  EXPECT_FALSE(fs::exists(abandoned[0]));
  for (const fs::path& mine : users) EXPECT_EQ(read_file(mine), "mine") << mine;
  // doc.md, the user's three, other.md, third.md
  constexpr std::size_t kKept = 6;
  if (stopped) {
    EXPECT_EQ(test::entries_in(folder), kKept + 1);  // and the stopped save's temporary file
    ::kill(at_work, SIGCONT);
  }
  EXPECT_TRUE(test::finished(at_work));
  EXPECT_TRUE(read_file(other) == big);
  EXPECT_EQ(test::entries_in(folder), kKept);
  EXPECT_EQ(test::files_below(state.path()), 0u);
}

}  // namespace
}  // namespace ondrel::platform
