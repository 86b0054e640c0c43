#include "platform/file_chooser_process.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_chooser_protocol.hpp"
#include "support/temp_dir.hpp"

namespace ondrel::platform {
namespace {

// The chooser stood in for by a shell script; its arguments follow as $1...
DialogAnswer run_script(const std::string& script, const std::vector<std::string>& arguments = {},
                        double silence = kChooserSilence, const DialogOwner* owner = nullptr) {
  std::vector<std::string> all{"-c", script, "sh"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return run_file_chooser("/bin/sh", all, silence, owner);
}

// What a run came to, as a line to compare.
std::string outcome(const DialogAnswer& answer) {
  if (!answer) return "failed: " + answer.error().text;
  if (!answer.value()) return "cancelled";
  return "chose " + answer.value()->native();
}

TEST(FileChooserProcess, GivesThePathTheChildAnsweredByteForByte) {
  const std::string paths[] = {
      "/home/user/notes/today.md",
      "/home/user/not utf-8 \xff\xfe\x80.md",  // a name the file system allows, not UTF-8
      "/home/user/two\nlines.md",
      "/home/user/$(touch x) 'quoted' *.md",
  };
  for (const std::string& path : paths) {
    EXPECT_EQ(outcome(run_script(R"(printf '%s\0' "$1")", {path})), "chose " + path);
  }
}

TEST(FileChooserProcess, ACancelGivesNoPathAndAnythingElseButOneAnsweredPathFails) {
  struct Case {
    const char* what;
    std::string script;
    std::string expected;
  };
  const std::string unusable = "failed: the file dialog gave no usable path";
  const Case cases[] = {
      {"cancelled", "exit 1", "cancelled"},
      {"cancelled after printing a path", R"(printf '/a.md\0'; exit 1)", "cancelled"},
      {"could not show its dialog", "exit 2", "failed: the file dialog could not be shown"},
      {"chosen without a path", "exit 0", unusable},
      {"crashed after printing a path", R"(printf '/a.md\0'; kill -SEGV $$)",
       "failed: the file dialog ended unexpectedly"},
      {"killed", "kill -KILL $$", "failed: the file dialog ended unexpectedly"},
      {"another status", "exit 7", "failed: the file dialog ended with status 7"},
      {"a path without its end", "printf /a.md", unusable},
      {"a path that is not absolute", R"(printf 'a.md\0')", unusable},
      {"an empty path", R"(printf '\0')", unusable},
      {"two paths", R"(printf '/a.md\0/b.md\0')", unusable},
      {"bytes after the path", R"(printf '/a.md\0more')", unusable},
      {"an answer no path can be", R"(head -c 100000 /dev/zero | tr '\000' /; printf '\0')", unusable},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(run_script(c.script)), c.expected) << c.what;
}

TEST(FileChooserProcess, AMissingOrUnrunnableChooserFailsWithTheSystemsReason) {
  test::TempDir dir;
  const fs::path not_executable = dir.write("ondrel-file-chooser", "#!/bin/sh\nprintf '/a.md\\0'\n");
  EXPECT_EQ(outcome(run_file_chooser(dir.path() / "missing", {})),
            "failed: the file dialog could not start: No such file or directory");
  EXPECT_EQ(outcome(run_file_chooser(not_executable, {})),
            "failed: the file dialog could not start: Permission denied");
  EXPECT_EQ(outcome(run_file_chooser(dir.path(), {})), "failed: the file dialog could not start: Permission denied");
}

// The bound is on silence, not on the time the user takes: the chooser beats
// on descriptor 3 while its dialog is open.
TEST(FileChooserProcess, AChooserSilentPastTheBoundIsKilledOneThatBeatsIsWaitedFor) {
  const double silence = 0.4;
  EXPECT_EQ(outcome(run_script("kill -STOP $$", {}, silence)),
            "failed: the file dialog stopped answering and was closed");
  EXPECT_EQ(outcome(run_script("exec sleep 30", {}, silence)),
            "failed: the file dialog stopped answering and was closed");
  EXPECT_EQ(outcome(run_script(R"(for i in 1 2 3 4 5 6 7 8; do printf . >&3; sleep 0.1; done; printf '/a.md\0')", {},
                               silence)),
            "chose /a.md");
}

// While the chooser runs, the owner's window takes its events, and the
// answer wakes it.
TEST(FileChooserProcess, TheOwnersWindowKeepsTakingEventsUntilTheAnswer) {
  std::mutex mutex;
  std::condition_variable woken;
  bool wake_due = false;
  int waits = 0;
  DialogOwner owner;
  owner.wait_events = [&](double seconds) {
    std::unique_lock lock(mutex);
    ++waits;
    woken.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return wake_due; });
  };
  owner.wake = [&] {
    std::lock_guard lock(mutex);
    wake_due = true;
    woken.notify_all();
  };
  EXPECT_EQ(outcome(run_script(R"(sleep 0.3; printf '/a.md\0')", {}, kChooserSilence, &owner)), "chose /a.md");
  EXPECT_GE(waits, 1);
  EXPECT_TRUE(wake_due);
}

TEST(FileChooserProcess, TheChildGetsTheDialogAsItsArgumentsUnchanged) {
  // Each argument on a line of its own, after a slash so the answer is a path.
  const std::string echo = R"(printf /; for a in "$@"; do printf '%s\n' "$a"; done; printf '\0')";
  const FileFilter filter{"Mark down", {"md", "$(x)"}};
  EXPECT_EQ(outcome(run_script(
                echo, file_chooser_arguments(chooser::kSave, "Save File", "_Save", "a 'b'.md", 4194311, &filter))),
            "chose /save\nSave File\n_Save\na 'b'.md\n4194311\nMark down\nmd\n$(x)\n");
  // No filter: nothing after the parent window; the default name may be empty.
  EXPECT_EQ(
      outcome(run_script(echo, file_chooser_arguments(chooser::kFolder, "Select Folder", "_Select", "", 0, nullptr))),
      "chose /folder\nSelect Folder\n_Select\n\n0\n");
}

TEST(FileChooserProcess, TheChildHoldsNothingOfTheProgramOpenButStandardErrorAndItsBeat) {
  // Opened the careless way, above the beat's descriptor, so only the spawn
  // can keep it from the child.
  const int opened = ::open("/dev/null", O_RDONLY);
  const int inheritable = ::fcntl(opened, F_DUPFD, chooser::kBeatDescriptor + 1);
  ::close(opened);
  ASSERT_GT(inheritable, chooser::kBeatDescriptor);
  const std::string script = "[ -e /proc/$$/fd/" + std::to_string(inheritable) +
                             R"sh( ] && exit 9; printf '%s\0' "$(readlink /proc/$$/fd/0)")sh";
  const std::string input = outcome(run_script(script));
  ::close(inheritable);
  EXPECT_EQ(input, "chose /dev/null");
}

}  // namespace
}  // namespace ondrel::platform
