// Opening a file whose last save was cut short while it wrote in place.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/platform.hpp"
#include "documents/display_name.hpp"
#include "documents/document_commands.hpp"
#include "documents/text_edits.hpp"
#include "support/in_place_saves.hpp"

namespace ondrel {
namespace {

namespace fs = std::filesystem;

TEST(OpenAfterAnInterruptedSave, SaysWhereTheCopyOfTheOldTextIs) {
  test::TempDir dir;
  const test::UserStateFolder state(dir);
  const fs::path folder = test::user_folder(dir);
  const std::string old_text = test::text_of(8 << 20, 'a');
  // A line break in the name shows as a mark in the status line, as elsewhere.
  const fs::path path = test::user_file(folder, "a\nb.md", old_text, 0644);
  fs::create_hard_link(path, folder / "b.md");  // written in place
  // Killed once the file has begun to change.
  bool mixed = false;
  for (int attempt = 0; attempt < 20 && !mixed; ++attempt) {
    const pid_t child = test::start_save(path, test::text_of(8 << 20, 'A'));
    test::signal_save_when(child, SIGKILL, [&] { return test::starts_otherwise(path, old_text.substr(0, 4096)); });
    test::finished(child);
    const std::string now = test::read_file(path);
    mixed = now != old_text && now != test::text_of(8 << 20, 'A');
    if (mixed) break;
    // A kill after the whole new text was in leaves a copy too: not this case.
    while (const auto left = platform::interrupted_save_copy(path)) fs::remove(*left);
    test::put(path, old_text);
  }
  ASSERT_TRUE(mixed) << "no save was caught while it overwrote the file";

  App app;
  const fs::path copy = folder / "a\nb.md.ondrel-backup";
  open_file(app, path);
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::SaveCopyFound, shown_path(copy)}));
  EXPECT_TRUE(test::read_file(copy) == old_text);
  // Saving the file again keeps the copy, and so does a save beside it.
  replace_document(app, "fixed by hand");
  save_document(app);
  EXPECT_EQ(app.status.kind, StatusMessage::Saved);
  ASSERT_FALSE(platform::write_file_replacing(folder / "c.md", "x"));
  EXPECT_TRUE(test::read_file(copy) == old_text);
  open_file(app, folder / "b.md");  // the same file by its other name
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::SaveCopyFound, shown_path(copy)}));
  EXPECT_EQ(app.document.text(), "fixed by hand");
  // Once the user has dealt with the copy, opening says no more.
  fs::remove(copy);
  open_file(app, path);
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::Opened, "a\uFFFDb.md"}));
}

}  // namespace
}  // namespace ondrel
