/*
 * Tests the platform layer's file functions against real temporary folders: reading text with a
 * UTF-8 check, mapping files whose pages can be released, making folders, the hook table that
 * replaces system queries, and finding the settings folder. Most cases cover write_file_replacing,
 * which must either write the new bytes whole or leave the old file untouched, keep mode, owner,
 * group and links, and leave no extra entries behind. Writes that need another user run in a child
 * through run_unprivileged and are skipped when no such child can be made. Outcomes are compared
 * as the system's error text, so those exact messages are part of what is checked.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>

#include "platform/platform.hpp"
#include "support/temp_dir.hpp"
#include "support/in_place_saves.hpp"
#include "support/unprivileged.hpp"

namespace ondrel::platform {
namespace {

using test::read_file;
using test::TempDir;

TEST(ReadTextFile, GivesBytesUnchangedAndRejectsInvalidUtf8) {
  TempDir dir;
  // The literal is split after the four-byte sequence so that "b" is not read as part of the \x80
  // hex escape. A CR LF pair is included to show that line ends are returned unchanged.
  const auto good = dir.write("a.md", "a\xF0\x9F\x98\x80" "b\r\nc");
  // The bytes 0xFF and 0xFE never occur in valid UTF-8, so the whole read must fail even though it
  // starts with valid text.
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

TEST(MapFile, ReleasedPagesReadBackTheSameBytes) {
  TempDir dir;
  std::string content;
  // Appending counting numbers makes the bytes differ from offset to offset. The loop stops once
  // the text passes 3 * 4096 + 17 = 12305 bytes, so the map covers three full pages and part of a
  // fourth.
  for (int i = 0; content.size() < 3 * 4096 + 17; ++i) content += std::to_string(i) + ' ';
  const auto file = map_file(dir.write("font.bin", content));
  ASSERT_TRUE(file);
  const auto bytes = file.value()->bytes();
  ASSERT_EQ(std::string(bytes.begin(), bytes.end()), content);
  // The range runs from 100 to 100 + 8197 = 8297, and neither end falls on a 4096 boundary.
  // Released pages must still read back the same bytes, because they are filled again from the
  // file.
  release_file_pages(bytes.subspan(100, 2 * 4096 + 5));  // not on page edges
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
  file.value()->release_pages();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
  EXPECT_FALSE(map_file(dir.path()));  // a folder maps like it reads: not at all
}

TEST(WriteFileReplacing, ReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  const auto path = dir.write("doc.md", "old old old");
  // A falsy result means no error. The same convention holds for create_folders below.
  ASSERT_FALSE(write_file_replacing(path, "new"));
  EXPECT_EQ(read_file(path), "new");
  int entries = 0;
  // Exactly one entry must remain, so any temporary file the write used has been renamed over the
  // target or removed.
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
  // The link target is relative, so it resolves from the link's own folder. The write must land in
  // real/doc.md and leave link.md a link.
  std::filesystem::create_symlink("real/doc.md", link);
  ASSERT_FALSE(write_file_replacing(link, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(real), "new");
}

TEST(WriteFileReplacing, WritesHardLinkedFileInPlace) {
  TempDir dir;
  const auto a = dir.write("a.md", "old");
  const auto b = dir.path() / "b.md";
  // b shares a's inode. If the write created a new file and renamed it over a, b would still read
  // "old", so reading "new" through b shows that a was written in place.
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
  // Asking for a folder that already exists is not an error.
  EXPECT_FALSE(create_folders(dir.path() / "a"));
  dir.write("file", "x");
  // A regular file where a parent folder should be makes the call fail.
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
  // Once the hooks are removed, the real lookup answers again, whatever it finds on this machine.
  EXPECT_NE(settings_folder(), fs::path("/somewhere"));
}

TEST(SettingsFolder, FollowsXdgConfigHomeThenHome) {
  const char* old_xdg = getenv("XDG_CONFIG_HOME");
  const char* old_home = getenv("HOME");
  // The values are copied because the pointers getenv returned may no longer be valid after setenv
  // or unsetenv. Only variables that were set before the test are restored.
  const std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  EXPECT_EQ(settings_folder(), fs::path("/xdg/ondrel"));
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(settings_folder(), fs::path("/home/u/.config/ondrel"));
  unsetenv("HOME");
  // With neither variable set there is no folder, and the result is nullopt, not an empty path.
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

// Writes as a user without root's rights: what the file system forbids that
// user must stay forbidden, and what it allows must work.
namespace ondrel::platform {
namespace {

namespace fs = std::filesystem;
using test::entries_in;
using test::put;
using test::text_of;
using test::user_file;
using test::user_folder;

// The default values are what facts() returns for a path it cannot stat, so a missing file reads
// as empty bytes with mode 0.
struct FileFacts {
  std::string bytes;
  unsigned mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

FileFacts facts(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  // Masking with 07777 keeps the permission bits and the setuid, setgid and sticky bits, and drops
  // the file-type bits.
  return {test::read_file(path), static_cast<unsigned>(info.st_mode & 07777), info.st_uid, info.st_gid};
}

// The outcome of write_file_replacing as one line: "ok" or the error's text.
std::string write_outcome(const fs::path& path, std::string_view bytes) {
  const auto error = write_file_replacing(path, bytes);
  return error ? error->text : "ok";
}

TEST(WriteAsUser, RefusesAFileTheUserMayNotWrite) {
  test::TempDir dir;
  const fs::path folder = user_folder(dir);
  // Mode 0444 means nobody may write the file. Only the user's own rights decide the outcome,
  // because the write runs in a child as that user.
  const fs::path path = user_file(folder, "doc.md", "old", 0444);
  const auto run = test::run_unprivileged([&] { return write_outcome(path, "new"); });
  if (!run.output) GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why_not;
  EXPECT_EQ(*run.output, "Permission denied");
  EXPECT_EQ(facts(path).bytes, "old");
  EXPECT_EQ(facts(path).mode, 0444u);
  EXPECT_EQ(entries_in(folder), 1u);  // no temporary file left
}

TEST(WriteAsUser, RefusesThroughALinkToAFileTheUserMayNotWrite) {
  test::TempDir dir;
  const fs::path folder = user_folder(dir);
  const fs::path path = user_file(folder, "doc.md", "old", 0444);
  fs::create_symlink("doc.md", folder / "link.md");
  const auto run = test::run_unprivileged([&] { return write_outcome(folder / "link.md", "new"); });
  if (!run.output) GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why_not;
  EXPECT_EQ(*run.output, "Permission denied");
  EXPECT_EQ(facts(path).bytes, "old");
  EXPECT_TRUE(fs::is_symlink(folder / "link.md"));
}

TEST(WriteAsUser, WritesInPlaceWhenTheFolderForbidsNewFiles) {
  test::TempDir dir;
  // The state folder is checked in the size-limit test below to hold no files after the writes.
  const test::UserStateFolder state(dir);
  const fs::path folder = user_folder(dir);
  const fs::path path = user_file(folder, "doc.md", "old old", 0666);
  ::chmod(folder.c_str(), 0555);
  // The folder is 0555 at this point, so the user cannot create a temporary file beside doc.md.
  // Success therefore means the existing file was overwritten in place, and both its mode and the
  // single entry show that.
  const auto run = test::run_unprivileged([&] { return write_outcome(path, "new"); });
  if (!run.output) GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why_not;
  EXPECT_EQ(*run.output, "ok");
  EXPECT_EQ(facts(path).bytes, "new");
  EXPECT_EQ(facts(path).mode, 0666u);
  EXPECT_EQ(entries_in(folder), 1u);
  // A new file still needs the folder's permission.
  const auto create = test::run_unprivileged([&] { return write_outcome(folder / "new.md", "x"); });
  // This asserts instead of skipping, because the first run has already shown that an unprivileged
  // child can be made.
  ASSERT_TRUE(create.output);
  EXPECT_EQ(*create.output, "Permission denied");
}

TEST(WriteAsUser, KeepsAnotherUsersFileItsOwnerAndGroup) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to make a file of another user";
  test::TempDir dir;
  const fs::path folder = user_folder(dir);
  // Root's file, writable by everyone, reached through the user's own link.
  const fs::path path = folder / "shared.md";
  put(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  fs::create_symlink("shared.md", folder / "link.md");
  test::give_to_unprivileged(folder / "link.md");
  const auto run = test::run_unprivileged([&] { return write_outcome(folder / "link.md", "new"); });
  if (!run.output) GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why_not;
  EXPECT_EQ(*run.output, "ok");
  const FileFacts after = facts(path);
  EXPECT_EQ(after.bytes, "new");
  EXPECT_EQ(after.uid, 0u);
  EXPECT_EQ(after.gid, 0u);
  EXPECT_EQ(after.mode, 0666u);
  EXPECT_TRUE(fs::is_symlink(folder / "link.md"));
  // The two entries are shared.md and link.md, so no temporary file is left.
  EXPECT_EQ(entries_in(folder), 2u);
}

TEST(WriteFileReplacing, RootKeepsTheOwnerOfAUsersFile) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to give a file away";
  test::TempDir dir;
  const fs::path path = dir.write("doc.md", "old");
  ASSERT_EQ(::chown(path.c_str(), test::kNobody, test::kNoGroup), 0);
  ASSERT_FALSE(write_file_replacing(path, "new"));
  const FileFacts after = facts(path);
  EXPECT_EQ(after.bytes, "new");
  EXPECT_EQ(after.uid, test::kNobody);
  EXPECT_EQ(after.gid, test::kNoGroup);
}

TEST(WriteFileReplacing, ALinkLoopFailsAndStaysALoop) {
  test::TempDir dir;
  const fs::path a = dir.path() / "a.md", b = dir.path() / "b.md";
  fs::create_symlink("b.md", a);
  fs::create_symlink("a.md", b);
  const auto error = write_file_replacing(a, "new");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text, "Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink(a));
  EXPECT_TRUE(fs::is_symlink(b));
  EXPECT_EQ(entries_in(dir.path()), 2u);
  // A loop further up the path fails the same way.
  const auto below = write_file_replacing(a / "doc.md", "new");
  ASSERT_TRUE(below);
  EXPECT_EQ(below->text, "Too many levels of symbolic links");
}

// In a child that may write files of at most `limit` bytes, as the user.
test::UnprivilegedRun write_with_size_limit(const fs::path& path, std::string_view bytes, rlim_t limit) {
  return test::run_unprivileged([&] {
    // Soft and hard limits are both set to `limit`, so the child cannot raise its own limit.
    const rlimit size{limit, limit};
    // Returning "no limit" makes a failed setrlimit show up as a mismatching outcome instead of an
    // unlimited write that passes.
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return std::string("no limit");
    ::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    return write_outcome(path, bytes);
  });
}

TEST(WriteInPlace, ATextThatDoesNotFitLeavesTheOldFileWhole) {
  // The 210 KiB old text fits under the 1 MiB limit and the 2 MiB new text does not, so the write
  // fails partway through.
  const std::string old_text = text_of(210 * 1024, 'a');
  const std::string new_text = text_of(2 * 1024 * 1024, 'A');
  for (const test::InPlaceKind& c : test::kInPlaceKinds) {
    SCOPED_TRACE(c.name);
    // Kinds that need root are dropped one by one with continue, and the other kinds still run.
    if (c.needs_root && !test::running_as_root()) continue;
    test::TempDir dir;
    const test::UserStateFolder state(dir);
    const fs::path folder = user_folder(dir);
    const fs::path path = c.make(folder, old_text);
    const std::size_t entries = entries_in(folder);
    const auto run = write_with_size_limit(path, new_text, 1024 * 1024);
    if (!run.output) GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why_not;
    EXPECT_EQ(*run.output, "File too large");
    // This uses EXPECT_TRUE on == instead of EXPECT_EQ so that a failure prints the size and not
    // megabytes of text.
    EXPECT_TRUE(facts(path).bytes == old_text) << "the old file holds " << facts(path).bytes.size() << " bytes";
    EXPECT_EQ(entries_in(folder), entries);
    // What fits is written whole, longer or shorter than before.
    for (const std::string& fitting : {text_of(300 * 1024, 'x'), std::string("short"), std::string()}) {
      // The three texts are 300 KiB (longer than the 210 KiB before), five bytes and empty. Each
      // must replace the file exactly, so a shorter text must not leave the old tail behind.
      const auto fits = write_with_size_limit(path, fitting, 1024 * 1024);
      ASSERT_TRUE(fits.output);
      EXPECT_EQ(*fits.output, "ok");
      EXPECT_TRUE(facts(path).bytes == fitting) << "after writing " << fitting.size() << " bytes";
    }
    if (fs::exists(folder / "b.md")) {
      EXPECT_EQ(facts(folder / "b.md").bytes, "");
    }
    EXPECT_EQ(entries_in(folder), entries);
    // No file may remain below the state folder once the writes are done.
    EXPECT_EQ(test::files_below(state.path()), 0u);  // no copy, no note left
  }
}

TEST(WriteFileReplacing, ATextThatDoesNotFitLeavesTheOldFileWhole) {
  test::TempDir dir;
  const fs::path path = dir.write("doc.md", text_of(210 * 1024, 'a'));
  // The limit and the ignored SIGXFSZ apply only in the child, so the test process keeps its own
  // file-size limit and signal handling.
  const auto run = test::run_in_child(
      [&] {
        const rlimit size{1024 * 1024, 1024 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::signal(SIGXFSZ, SIG_IGN);
        return write_outcome(path, text_of(2 * 1024 * 1024, 'A'));
      },
      false);
  ASSERT_TRUE(run.output) << run.why_not;
  EXPECT_EQ(*run.output, "File too large");
  EXPECT_TRUE(facts(path).bytes == text_of(210 * 1024, 'a'));
  // One entry must remain, so the failed write cleaned up any temporary file.
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(WriteFileReplacing, RefusesAPipeOrADeviceAndLeavesItWhereItIs) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "pipe.md";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  fs::create_symlink("pipe.md", dir.path() / "to-pipe.md");
  std::vector<fs::path> targets = {fifo, dir.path() / "to-pipe.md"};
  // Like /dev/null, but in the test's own folder; only root may make one.
  const fs::path device = dir.path() / "null.md";
  // mknod only succeeds for root. Otherwise the device case is left out and only the pipe and the
  // link to it are tried.
  const bool made_device = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  if (made_device) targets.push_back(device);
  for (const fs::path& target : targets) {
    const auto error = write_file_replacing(target, "new");
    ASSERT_TRUE(error) << target;
    EXPECT_EQ(error->text, "not a regular file");
  }
  // The pipe keeps its type, so the refusal happened before anything was put in its place.
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "to-pipe.md"));
  if (made_device) {
    EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
  }
  // The count is the pipe and its link, plus the device when one was made. It must match the
  // entries that were there before the writes.
  EXPECT_EQ(entries_in(dir.path()), targets.size() == 3 ? 3u : 2u);
}

}  // namespace
}  // namespace ondrel::platform
