#include "platform/file_chooser_process.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_chooser_protocol.hpp"
#include "support/temp_dir.hpp"

namespace ondrel::platform {
namespace {

// The chooser stood in for by a shell script; its arguments follow as $1...
std::optional<fs::path> run_script(const std::string& script, const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> all{"-c", script, "sh"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return run_file_chooser("/bin/sh", all);
}

TEST(FileChooserProcess, GivesThePathTheChildAnsweredByteForByte) {
  const std::string paths[] = {
      "/home/user/notes/today.md",
      "/home/user/not utf-8 \xff\xfe\x80.md",  // a name the file system allows, not UTF-8
      "/home/user/two\nlines.md",
      "/home/user/$(touch x) 'quoted' *.md",
  };
  for (const std::string& path : paths) {
    const std::optional<fs::path> chosen = run_script(R"(printf '%s\0' "$1")", {path});
    ASSERT_TRUE(chosen) << path;
    EXPECT_EQ(chosen->native(), path);
  }
}

TEST(FileChooserProcess, AnythingButOneAnsweredPathGivesNone) {
  struct Case {
    const char* what;
    std::string script;
  };
  const Case cases[] = {
      {"cancelled", "exit 1"},
      {"cancelled after printing a path", R"(printf '/a.md\0'; exit 1)"},
      {"could not start", "exit 2"},
      {"chosen without a path", "exit 0"},
      {"crashed after printing a path", R"(printf '/a.md\0'; kill -SEGV $$)"},
      {"killed", "kill -KILL $$"},
      {"a path without its end", "printf /a.md"},
      {"a path that is not absolute", R"(printf 'a.md\0')"},
      {"an empty path", R"(printf '\0')"},
      {"two paths", R"(printf '/a.md\0/b.md\0')"},
      {"bytes after the path", R"(printf '/a.md\0more')"},
      {"an answer no path can be", R"(head -c 100000 /dev/zero | tr '\000' /; printf '\0')"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_script(c.script), std::nullopt) << c.what;
}

TEST(FileChooserProcess, AMissingOrUnrunnableChooserGivesNone) {
  test::TempDir dir;
  const fs::path not_executable = dir.write("ondrel-file-chooser", "#!/bin/sh\nprintf '/a.md\\0'\n");
  EXPECT_EQ(run_file_chooser(dir.path() / "missing", {}), std::nullopt);
  EXPECT_EQ(run_file_chooser(not_executable, {}), std::nullopt);
  EXPECT_EQ(run_file_chooser(dir.path(), {}), std::nullopt);
}

TEST(FileChooserProcess, TheChildGetsTheDialogAsItsArgumentsUnchanged) {
  // Each argument on a line of its own, after a slash so the answer is a path.
  const std::string echo = R"(printf /; for a in "$@"; do printf '%s\n' "$a"; done; printf '\0')";
  const FileFilter filter{"Mark down", {"md", "$(x)"}};
  EXPECT_EQ(run_script(echo, file_chooser_arguments(chooser::kSave, "Save File", "_Save", "a 'b'.md", &filter)),
            fs::path("/save\nSave File\n_Save\na 'b'.md\nMark down\nmd\n$(x)\n"));
  // No filter: nothing after the default name, which may be empty.
  EXPECT_EQ(run_script(echo, file_chooser_arguments(chooser::kFolder, "Select Folder", "_Select", "", nullptr)),
            fs::path("/folder\nSelect Folder\n_Select\n\n"));
}

TEST(FileChooserProcess, TheChildHoldsNothingOfTheProgramOpenButStandardError) {
  // Opened the careless way, so only the spawn can keep it from the child.
  const int inheritable = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(inheritable, 3);
  const std::string script = "[ -e /proc/$$/fd/" + std::to_string(inheritable) +
                             R"sh( ] && exit 9; printf '%s\0' "$(readlink /proc/$$/fd/0)")sh";
  const std::optional<fs::path> input = run_script(script);
  ::close(inheritable);
  EXPECT_EQ(input, fs::path("/dev/null"));
}

}  // namespace
}  // namespace ondrel::platform
