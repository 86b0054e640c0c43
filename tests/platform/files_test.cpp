#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.hpp"
#include "support/temp_dir.hpp"

namespace ondrel::platform {
namespace {

using test::read_file;
using test::TempDir;

TEST(ReadTextFile, GivesBytesUnchangedAndRejectsInvalidUtf8) {
  TempDir dir;
  const auto good = dir.write("a.md", "a\xF0\x9F\x98\x80" "b\r\nc");
  const auto bad = dir.write("b.md", "ok \xFF\xFE");
  Result<std::string> text = read_text_file(good);
  ASSERT_TRUE(text);
  EXPECT_EQ(text.value(), "a\xF0\x9F\x98\x80" "b\r\nc");
  Result<std::string> invalid = read_text_file(bad);
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().text, "stream did not contain valid UTF-8");
  Result<std::string> missing = read_text_file(dir.path() / "none.md");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "No such file or directory");
  EXPECT_FALSE(read_text_file(dir.path()));  // a folder is no document
}

TEST(WriteFileReplacing, ReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  const auto path = dir.write("doc.md", "old old old");
  ASSERT_FALSE(write_file_replacing(path, "new"));
  EXPECT_EQ(read_file(path), "new");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(WriteFileReplacing, KeepsPermissionBits) {
  TempDir dir;
  const auto path = dir.write("doc.md", "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_FALSE(write_file_replacing(path, "new"));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(WriteFileReplacing, WritesThroughSymbolicLink) {
  TempDir dir;
  const auto real = dir.write("real/doc.md", "old");
  const auto link = dir.path() / "link.md";
  std::filesystem::create_symlink("real/doc.md", link);
  ASSERT_FALSE(write_file_replacing(link, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(real), "new");
}

TEST(WriteFileReplacing, WritesHardLinkedFileInPlace) {
  TempDir dir;
  const auto a = dir.write("a.md", "old");
  const auto b = dir.path() / "b.md";
  std::filesystem::create_hard_link(a, b);
  ASSERT_FALSE(write_file_replacing(a, "new"));
  EXPECT_EQ(read_file(b), "new");
}

TEST(WriteFileReplacing, FailureLeavesTheOldFileAndReportsTheError) {
  TempDir dir;
  // A folder in the target's place cannot be replaced by a file.
  std::filesystem::create_directories(dir.path() / "taken.md");
  const auto error = write_file_replacing(dir.path() / "taken.md", "new");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text, "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken.md"));
  // A missing folder is the caller's to create.
  EXPECT_TRUE(write_file_replacing(dir.path() / "no" / "such.md", "x"));
}

TEST(CreateFolders, MakesMissingParentsAndReportsAFileInTheWay) {
  TempDir dir;
  EXPECT_FALSE(create_folders(dir.path() / "a" / "b" / "c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a" / "b" / "c"));
  EXPECT_FALSE(create_folders(dir.path() / "a"));
  dir.write("file", "x");
  EXPECT_TRUE(create_folders(dir.path() / "file" / "sub"));
}

TEST(Hooks, ReplaceTheSystemAndCanBeRemoved) {
  Hooks hooks;
  hooks.settings_folder = [] { return std::optional<fs::path>("/somewhere"); };
  hooks.system_prefers_dark = [] { return true; };
  set_hooks(&hooks);
  EXPECT_EQ(settings_folder(), fs::path("/somewhere"));
  EXPECT_TRUE(system_prefers_dark());
  set_hooks(nullptr);
  EXPECT_NE(settings_folder(), fs::path("/somewhere"));
}

TEST(SettingsFolder, FollowsXdgConfigHomeThenHome) {
  const char* old_xdg = getenv("XDG_CONFIG_HOME");
  const char* old_home = getenv("HOME");
  const std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  EXPECT_EQ(settings_folder(), fs::path("/xdg/ondrel"));
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(settings_folder(), fs::path("/home/u/.config/ondrel"));
  unsetenv("HOME");
  EXPECT_EQ(settings_folder(), std::nullopt);
  if (old_xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  if (old_home) setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
}  // namespace ondrel::platform

namespace ondrel::platform {
namespace {

TEST(ReadTextFile, RefusesAPipeAtOnceInsteadOfWaitingForIt) {
  test::TempDir dir;
  const auto fifo = dir.path() / "pipe.md";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Result<std::string> read = read_text_file(fifo);  // no writer: a blocking read never returns
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().text, "not a regular file");
}

}  // namespace
}  // namespace ondrel::platform
