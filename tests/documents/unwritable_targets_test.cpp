// Save, both exports and the settings file as a user without root's rights:
// a file the user may not write stays as it was and the failure is the
// system's; a writable file in a folder that forbids new files is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/platform.hpp"
#include "settings/settings_file.hpp"
#include "documents/document_commands.hpp"
#include "documents/exports.hpp"
#include "support/scoped_hooks.hpp"
#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

namespace ondrel {
namespace {

namespace fs = std::filesystem;

struct Writer {
  const char* name;
  const char* file_name;
  // Runs the command that writes `target`; gives back the status it left.
  std::function<StatusMessage(const fs::path& target)> run;
  StatusMessage::Kind failed;  // none of the settings file's business: Ready
  StatusMessage::Kind done;
};

StatusMessage with_dialog(const fs::path& target, void (*command)(App&)) {
  test::ScopedHooks hooks(platform::Hooks{
      .settings_folder = [] { return std::optional<fs::path>(); },
      .save_file_dialog = [target](const platform::FileFilter&, std::string_view) {
        return std::optional<fs::path>(target);
      }});
  App app;
  app.document.replace("new text");
  app.dirty = true;
  command(app);
  return app.status;
}

StatusMessage save_settings_to(const fs::path& target) {
  test::ScopedHooks hooks(platform::Hooks{.settings_folder = [target] { return std::optional(target.parent_path()); }});
  Settings settings;
  settings.theme = Theme::Dark;
  save_settings(settings);
  return {};  // the settings file says nothing either way
}

const Writer kWriters[] = {
    {"save", "doc.md", [](const fs::path& t) { return with_dialog(t, save_document); }, StatusMessage::SaveFailed,
     StatusMessage::Saved},
    {"export html", "doc.html", [](const fs::path& t) { return with_dialog(t, export_html); },
     StatusMessage::ExportFailed, StatusMessage::ExportedHtml},
    {"export markdown", "doc.md", [](const fs::path& t) { return with_dialog(t, export_markdown); },
     StatusMessage::ExportFailed, StatusMessage::Exported},
    {"settings file", "settings.json", save_settings_to, StatusMessage::Ready, StatusMessage::Ready},
};

std::string describe(const StatusMessage& status) {
  return std::to_string(static_cast<int>(status.kind)) + ":" + status.text;
}

class UnwritableTarget : public testing::Test {
 protected:
  // A file of the unprivileged user with `mode`, in a folder of its own
  // with `folder_mode`.
  fs::path prepare(const Writer& writer, unsigned mode, unsigned folder_mode) {
    ::chmod(dir_.path().c_str(), 0755);
    const fs::path folder = dir_.path() / writer.name;
    const fs::path target = dir_.write(fs::path(writer.name) / writer.file_name, "old");
    test::give_to_unprivileged(folder);
    test::give_to_unprivileged(target);
    ::chmod(target.c_str(), mode);
    ::chmod(folder.c_str(), folder_mode);
    return target;
  }

  test::TempDir dir_;
};

TEST_F(UnwritableTarget, AReadOnlyFileIsRefusedWithTheSystemsError) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    const fs::path target = prepare(writer, 0444, 0755);
    const auto run = test::run_unprivileged([&] { return describe(writer.run(target)); });
    if (!run.output) GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why_not;
    const StatusMessage expected{writer.failed, writer.failed == StatusMessage::Ready ? "" : "Permission denied"};
    EXPECT_EQ(*run.output, describe(expected));
    EXPECT_EQ(test::read_file(target), "old");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
  }
}

TEST_F(UnwritableTarget, AWritableFileInAClosedFolderIsWritten) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    const fs::path target = prepare(writer, 0666, 0555);
    const auto run = test::run_unprivileged([&] { return describe(writer.run(target)); });
    if (!run.output) GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why_not;
    const StatusMessage expected{writer.done, writer.done == StatusMessage::Ready ? "" : writer.file_name};
    EXPECT_EQ(*run.output, describe(expected));
    EXPECT_NE(test::read_file(target), "old");
  }
}

// A file size limit fails the write part-way as a full disk does ("File
// too large" for "No space left on device"); the file written in place is
// the old one still.
TEST_F(UnwritableTarget, AFileInAClosedFolderStaysWholeWhenTheNewTextDoesNotFit) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    const fs::path target = prepare(writer, 0666, 0555);
    const auto run = test::run_unprivileged([&] {
      const rlimit size{4, 4};  // "old" fits, nothing written here does
      ::setrlimit(RLIMIT_FSIZE, &size);
      ::signal(SIGXFSZ, SIG_IGN);
      return describe(writer.run(target));
    });
    if (!run.output) GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why_not;
    const StatusMessage expected{writer.failed, writer.failed == StatusMessage::Ready ? "" : "File too large"};
    EXPECT_EQ(*run.output, describe(expected));
    EXPECT_EQ(test::read_file(target), "old");
  }
}

}  // namespace
}  // namespace ondrel
