/*
 * Tests the document commands (open, open through the dialog, save, new) and the pending-command
 * flow they use when unsaved text would be replaced. Scripted file dialogs are installed through
 * platform hooks, and files live in a temporary directory. Each test starts from an app holding
 * unsaved "unsaved text\r\n", a selection, one expanded folder and a JumpTo status, so any change
 * a command makes shows up. Snapshot collects the fields a command may touch, so whole-state
 * comparisons take one check. With unsaved text a command only records pending_command;
 * save_then_run_pending or discard_and_run_pending then carries it out.
 */
#include "documents/document_commands.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "documents/folder_scanner.hpp"
#include "documents/text_edits.hpp"
#include "support/temp_dir.hpp"

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// Scripted dialogs: the open dialog answers `answer`, the save dialog
// `save_answer`; both remember what they were asked, and in which order.
class DocumentCommands : public testing::Test {
 protected:
  // The hooks capture this; they are installed before any command runs and unset in TearDown, so
  // no later test reaches this fixture's lambdas.
  void SetUp() override {
    hooks_.open_file_dialog = [this](const platform::FileFilter& filter) {
      ++dialogs;
      asked.push_back("open");
      asked_filter = filter;
      return answer;
    };
    hooks_.save_file_dialog = [this](const platform::FileFilter& filter, std::string_view name) {
      ++dialogs;
      asked.push_back("save");
      asked_filter = filter;
      asked_name = std::string(name);
      return save_answer;
    };
    platform::set_hooks(&hooks_);
    // splice_document counts as typing and marks the app dirty; tests that never set dirty, such
    // as the one on a file that cannot be opened, rely on that.
    splice_document(app, 0, 0, "unsaved text\r\n");  // typed: unsaved
    app.selection = Selection{3, 5};
    app.expanded_folders = {"/kept"};
    app.status = StatusMessage{StatusMessage::JumpTo, "before"};
  }
  void TearDown() override { platform::set_hooks(nullptr); }

  // The frames' folder step, waiting for the scan it starts.
  void list_folder() {
    // An empty callback and an unbounded step_wait make folder_scan_step block until the scan has
    // filled file_tree, so tree sizes can be checked right after.
    FolderScanner scanner([] {});
    scanner.step_wait = std::chrono::nanoseconds::max();
    folder_scan_step(app, scanner);
  }

  // Everything a command may change, for "nothing changed" checks.
  struct Snapshot {
    std::string document;
    bool dirty;
    std::optional<fs::path> current_file, folder;
    std::vector<FileNode> file_tree;
    StatusMessage status;
    std::optional<Selection> selection;
    bool editor_history_reset;
    // The defaulted comparison covers every field; tests that allow a status change copy the old
    // status into the new snapshot first.
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() const {
    return {std::string(app.document.text()),
            app.dirty,
            app.current_file,
            app.folder,
            app.file_tree,
            app.status,
            app.selection,
            app.editor_history_reset};
  }

  test::TempDir dir;
  App app;
  std::optional<fs::path> answer;
  std::optional<fs::path> save_answer;
  int dialogs = 0;
  std::vector<std::string> asked;
  platform::FileFilter asked_filter;
  std::string asked_name;

 private:
  platform::Hooks hooks_;
};

// The extensions the Markdown filter must offer, in this order, to both the open and the save
// dialog.
const std::vector<std::string> kMarkdownExtensions = {"md", "markdown", "txt"};

TEST_F(DocumentCommands, OpenReplacesTheTextAndShowsTheFilesFolder) {
  // The name holds an invalid UTF-8 byte, the content CR LF and a four-byte character: the content
  // must come through byte for byte, while the status shows the name with U+FFFD.
  const auto file = dir.write("sub/n\xff.md", "# Title\r\n\xf0\x9f\x98\x80\n");
  dir.write("sub/other.txt", "");
  // Cleared so the open goes at once instead of waiting for the unsaved-text question.
  app.dirty = false;
  open_file(app, file);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(app.document.text(), "# Title\r\n\xf0\x9f\x98\x80\n");
  EXPECT_EQ(app.current_file, file);
  EXPECT_EQ(app.folder, dir.path() / "sub");
  // Opening only sets the folder; the tree of sub's two files appears once the folder step has
  // scanned.
  list_folder();
  ASSERT_EQ(app.file_tree.size(), 2u);
  EXPECT_FALSE(app.dirty);
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::Opened, "n\uFFFD.md"}));
  EXPECT_EQ(app.expanded_folders, std::set<fs::path>{"/kept"});
  // Undo in the editor must not bring the old text back under this file's name.
  EXPECT_TRUE(app.editor_history_reset);
  // The old document's selection means nothing here: the cursor goes to the start.
  EXPECT_EQ(app.selection, (Selection{0, 0}));
  EXPECT_TRUE(app.editor_takes_selection);
}

// current_file is set so the snapshot shows a failed open leaves it alone. The Latin-1 byte fails
// the UTF-8 check and its message becomes the status text; a missing file also fails, with some
// text.
TEST_F(DocumentCommands, FailedOpenChangesOnlyTheStatus) {
  app.current_file = dir.path() / "current.md";
  const auto not_utf8 = dir.write("latin1.md", "caf\xe9\n");
  const auto before = snapshot();
  open_file(app, not_utf8);
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::OpenFailed, "stream did not contain valid UTF-8"}));
  auto after = snapshot();
  after.status = before.status;
  EXPECT_EQ(after, before);

  open_file(app, dir.path() / "missing.md");
  EXPECT_EQ(app.status.kind, StatusMessage::OpenFailed);
  EXPECT_FALSE(app.status.text.empty());
  EXPECT_EQ(app.document.text(), before.document);
}

TEST_F(DocumentCommands, OpenWithDialogAsksForMarkdownAndOpensTheAnswer) {
  // answer is still empty, so the dialog reads as cancelled and the status stays JumpTo.
  open_with_dialog(app);  // cancelled
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(asked_filter.name, "Markdown");
  EXPECT_EQ(asked_filter.extensions, kMarkdownExtensions);
  EXPECT_EQ(app.document.text(), "unsaved text\r\n");
  EXPECT_EQ(app.status.kind, StatusMessage::JumpTo);

  answer = dir.write("a.md", "A");
  // Cleared so the dialog's answer opens directly.
  app.dirty = false;
  open_with_dialog(app);
  EXPECT_EQ(app.document.text(), "A");
  EXPECT_EQ(app.current_file, answer);
}

// Unsaved text is never replaced unasked: Open waits for the modal's answer.
TEST_F(DocumentCommands, OpenWithUnsavedTextWaitsThenSavesToItsFileFirst) {
  // With a file and unsaved text, open_file only records the pending Open; snapshot and disk stay
  // as they were. save_then_run_pending then writes the file without a dialog and opens the other.
  const auto current = dir.write("doc.md", "old");
  const auto other = dir.write("other.md", "other text");
  app.current_file = current;
  auto before = snapshot();
  open_file(app, other);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(app.pending_command, (PendingCommand{PendingCommand::Open, other}));
  EXPECT_EQ(test::read_file(current), "old");
  save_then_run_pending(app);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(test::read_file(current), "unsaved text\r\n");
  EXPECT_EQ(app.document.text(), "other text");
  EXPECT_EQ(app.current_file, other);
  EXPECT_FALSE(app.dirty);
  EXPECT_FALSE(app.pending_command);
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::Opened, "other.md"}));
}

// Discarding opens the other file without writing doc.md. Afterwards New goes through at once
// while clean, but waits once text is typed again.
TEST_F(DocumentCommands, DiscardGoesOnWithoutWriting) {
  const auto current = dir.write("doc.md", "old");
  app.current_file = current;
  open_file(app, dir.write("other.md", "other text"));
  discard_and_run_pending(app);
  EXPECT_EQ(app.document.text(), "other text");
  EXPECT_FALSE(app.dirty);
  new_document(app);  // nothing unsaved: at once
  EXPECT_FALSE(app.pending_command);
  EXPECT_EQ(app.document.text(), "");
  splice_document(app, 0, 0, "typed");
  app.dirty = true;
  new_document(app);
  EXPECT_EQ(app.document.text(), "typed");
  discard_and_run_pending(app);
  EXPECT_EQ(app.document.text(), "");
  EXPECT_EQ(app.status.kind, StatusMessage::NewDocument);
  EXPECT_EQ(test::read_file(current), "old");
  EXPECT_EQ(dialogs, 0);
}

// The open dialog comes first; the one who cancels it is asked nothing.
TEST_F(DocumentCommands, OpenAsksForTheFileBeforeTheQuestion) {
  // The open dialog answers first and its path is kept in the pending command; a second, cancelled
  // dialog leaves nothing pending and the text still unsaved.
  answer = dir.write("other.md", "other text");
  open_with_dialog(app);
  EXPECT_EQ(asked, (std::vector<std::string>{"open"}));
  EXPECT_EQ(app.pending_command, (PendingCommand{PendingCommand::Open, *answer}));
  app.pending_command.reset();
  answer.reset();
  open_with_dialog(app);
  EXPECT_FALSE(app.pending_command);
  EXPECT_TRUE(app.dirty);
}

// A save that leaves the text unsaved (cancelled, failed) goes no further.
TEST_F(DocumentCommands, CommandsStopWhenTheirSaveDoesNotGoThrough) {
  fs::create_directory(dir.path() / "a-folder");
  const auto other = dir.write("other.md", "other text");
  // Four rounds: untitled with the save dialog cancelled (save_answer is empty), and a folder as
  // current file, whose write fails, each for New and Open.
  for (const bool untitled : {true, false}) {
    for (const bool is_new : {true, false}) {
      SCOPED_TRACE(std::string(untitled ? "untitled, " : "a folder as its file, ") + (is_new ? "New" : "Open"));
      if (untitled) {
        app.current_file.reset();
      } else {
        app.current_file = dir.path() / "a-folder";
      }
      if (is_new) {
        new_document(app);
      } else {
        open_file(app, other);
      }
      const auto before = snapshot();
      // Copied so the check after the failed save can show the pending command stays in place.
      const auto pending = app.pending_command;
      save_then_run_pending(app);
      EXPECT_EQ(app.pending_command, pending);
      auto after = snapshot();
      if (!untitled) {
        EXPECT_EQ(app.status.kind, StatusMessage::SaveFailed);
        after.status = before.status;
      }
      EXPECT_EQ(after, before);  // a cancelled save says nothing either
    }
  }
}

TEST_F(DocumentCommands, AFileThatCannotBeOpenedCostsNoQuestion) {
  const auto current = dir.write("doc.md", "old");
  app.current_file = current;
  open_file(app, dir.write("latin1.md", "caf\xe9\n"));
  EXPECT_EQ(app.status.kind, StatusMessage::OpenFailed);
  EXPECT_FALSE(app.pending_command);
  EXPECT_EQ(test::read_file(current), "old");
  EXPECT_TRUE(app.dirty);
}

// The save before Open may write the very file that is opened: Open then
// shows what the save wrote, not what the file held before.
TEST_F(DocumentCommands, OpeningTheFileTheSaveWroteShowsTheSavedText) {
  const auto current = dir.write("doc.md", "old");
  app.current_file = current;
  // Opening the current file itself also waits; the save writes it, and opening then reads what
  // was just written.
  open_file(app, current);
  save_then_run_pending(app);
  EXPECT_EQ(app.document.text(), "unsaved text\r\n");
  EXPECT_EQ(test::read_file(current), "unsaved text\r\n");
  EXPECT_FALSE(app.dirty);

  const auto other = dir.write("other.md", "other text");
  splice_document(app, 0, 0, "untitled ");
  app.dirty = true;
  // Untitled now, so the save dialog answers other.md: the save overwrites it, and opening it then
  // shows the saved text instead of "other text".
  app.current_file.reset();
  save_answer = other;
  open_file(app, other);
  save_then_run_pending(app);
  EXPECT_EQ(app.document.text(), "untitled unsaved text\r\n");
  EXPECT_EQ(app.current_file, other);

  // Without unsaved changes Open reads the file again, as it is now.
  dir.write("other.md", "changed on disk");
  // dirty is false after that save, so open_file reads the file at once.
  open_file(app, other);
  EXPECT_EQ(app.document.text(), "changed on disk");
}

TEST_F(DocumentCommands, SaveUntitledOffersUntitledAndCreatesMissingFolders) {
  // The answer lies two missing folders deep; the save must create both. The name offered to the
  // dialog is "untitled.md".
  const auto chosen = save_answer = dir.path() / "new" / "deeper" / "doc.md";
  save_document(app);
  EXPECT_EQ(asked_name, "untitled.md");
  EXPECT_EQ(asked_filter.extensions, kMarkdownExtensions);
  EXPECT_EQ(test::read_file(*chosen), "unsaved text\r\n");  // byte for byte, CR LF kept
  EXPECT_EQ(app.current_file, chosen);
  EXPECT_EQ(app.folder, chosen->parent_path());
  // new/deeper holds only the saved doc.md.
  list_folder();
  ASSERT_EQ(app.file_tree.size(), 1u);
  EXPECT_EQ(app.file_tree[0].name, "doc.md");
  EXPECT_FALSE(app.dirty);
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::Saved, "doc.md"}));
  EXPECT_EQ(app.expanded_folders, std::set<fs::path>{"/kept"});

  // Reopening gives the same text.
  replace_document(app, {});
  // The empty text is clean after replace_document, so this open goes through at once.
  open_file(app, *chosen);
  EXPECT_EQ(app.document.text(), "unsaved text\r\n");
}

// save_answer is empty: one dialog, cancelled, and nothing in the snapshot moves.
TEST_F(DocumentCommands, CancelledSaveChangesNothing) {
  const auto before = snapshot();
  save_document(app);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DocumentCommands, SaveOfAFileWritesWithoutAskingEvenWhenClean) {
  const auto file = dir.write("doc.md", "old");
  app.current_file = file;
  app.dirty = false;
  // A document with a file is written even when clean; no dialog is asked on either save, and
  // writing later.md in between has no effect on the second.
  save_document(app);
  dir.write("later.md", "");
  save_document(app);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(test::read_file(file), "unsaved text\r\n");
  EXPECT_FALSE(app.editor_history_reset);  // the text stays, and so does its history
}

// The folder shown is not scanned again for a file saved into it: a file it
// lists changes nothing, a new one joins it in the scan's order.
TEST_F(DocumentCommands, SavingIntoTheShownFolderListsTheFileWithoutScanning) {
  // The folder holds a.md, c.md and notes/n.md; the bumped file_tree_wanted asks for the scan
  // list_folder runs. unlisted.md comes after, so only a rescan could list it.
  dir.write("a.md", "");
  dir.write("c.md", "");
  dir.write("notes/n.md", "");
  app.folder = dir.path();
  ++app.file_tree_wanted;
  list_folder();
  dir.write("unlisted.md", "");  // a scan would find it
  const std::uint64_t wanted = app.file_tree_wanted;
  struct Case {
    std::string name;
    std::string tree;
  };
  // Cases run in order and build on each other: a.md is already listed; B.md joins between a.md
  // and c.md, after the folder; saving B.md again adds no second row; page.html and .hidden.md are
  // saved but not listed; z.txt is listed last. file_tree_wanted never moves.
  for (const Case& c : {Case{"a.md", "notes a.md c.md"}, Case{"B.md", "notes a.md B.md c.md"},
                        Case{"B.md", "notes a.md B.md c.md"}, Case{"page.html", "notes a.md B.md c.md"},
                        Case{".hidden.md", "notes a.md B.md c.md"}, Case{"z.txt", "notes a.md B.md c.md z.txt"}}) {
    SCOPED_TRACE(c.name);
    app.current_file = dir.path() / c.name;
    save_document(app);
    ASSERT_EQ(app.status.kind, StatusMessage::Saved);
    std::string names;
    for (const FileNode& node : app.file_tree) names += (names.empty() ? "" : " ") + node.name;
    EXPECT_EQ(names, c.tree);
    EXPECT_EQ(app.file_tree_wanted, wanted);
  }
  // The row added for B.md has the full path, at index 2 after notes and a.md.
  EXPECT_EQ(app.file_tree[2].path, dir.path() / "B.md");

  // While a scan is under way it may pass a new file by: it starts again.
  ++app.file_tree_wanted;
  // file_tree_wanted was bumped without a scan running, standing for one under way; the save bumps
  // it once more.
  app.current_file = dir.path() / "d.md";
  save_document(app);
  EXPECT_EQ(app.file_tree_wanted, wanted + 2);
  // Another folder is listed anew; the old tree is left for the scanner to free.
  list_folder();
  const std::size_t shown = app.file_tree.size();
  app.current_file = dir.path() / "notes" / "m.md";
  save_document(app);
  EXPECT_EQ(app.folder, dir.path() / "notes");
  EXPECT_TRUE(app.file_tree.empty());
  ASSERT_EQ(app.dropped_file_trees.size(), 1u);
  EXPECT_EQ(app.dropped_file_trees[0].size(), shown);
  EXPECT_EQ(app.file_tree_wanted, wanted + 3);
}

// Write failures that happen even for root, who passes every permission check.
TEST_F(DocumentCommands, FailedSaveKeepsTheDocumentUnsaved) {
  // A directory, and a path under a regular file: neither write can succeed whatever the
  // permissions. folder is reset so the snapshot shows a failed save sets no folder.
  const auto a_file = dir.write("plain", "x");
  fs::create_directory(dir.path() / "a-folder");
  for (const fs::path& target : {dir.path() / "a-folder", a_file / "child.md"}) {
    SCOPED_TRACE(target.string());
    app.current_file = target;
    app.folder.reset();
    const auto before = snapshot();
    save_document(app);
    EXPECT_EQ(app.status.kind, StatusMessage::SaveFailed);
    EXPECT_FALSE(app.status.text.empty());
    auto after = snapshot();
    after.status = before.status;
    EXPECT_EQ(after, before);
  }
  // The regular file beside the failed path keeps its byte.
  EXPECT_EQ(test::read_file(a_file), "x");
}

// A write cut short (here by the file-size limit) must leave the old file whole.
TEST_F(DocumentCommands, WriteCutShortLeavesTheOldFileWhole) {
  const auto file = dir.write("doc.md", "old contents");
  app.current_file = file;
  // 1 MiB of x replaces the whole text, well past the 4096-byte limit set below.
  splice_document(app, 0, app.document.size(), std::string(1 << 20, 'x'));
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // With SIGXFSZ ignored, going past the size limit gives a write error instead of ending the
  // process.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  save_document(app);
  // Limit and handler are restored right after the save, before any check.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(app.status.kind, StatusMessage::SaveFailed);
  EXPECT_TRUE(app.dirty);
  // The cut-short write must not have replaced the old file's contents.
  EXPECT_EQ(test::read_file(file), "old contents");
}

// A clean document: New goes through at once, drops the file but keeps the folder and its tree,
// and puts the cursor at the start.
TEST_F(DocumentCommands, NewEmptiesACleanDocumentAndKeepsTheFolder) {
  app.dirty = false;
  app.current_file = dir.path() / "x.md";
  app.folder = dir.path();
  app.file_tree = {FileNode{"x.md", dir.path() / "x.md"}};
  new_document(app);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(app.document.text(), "");
  EXPECT_FALSE(app.current_file);
  EXPECT_FALSE(app.dirty);
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::NewDocument, ""}));
  EXPECT_EQ(app.folder, dir.path());
  EXPECT_EQ(app.file_tree.size(), 1u);
  EXPECT_EQ(app.selection, (Selection{0, 0}));
  EXPECT_TRUE(app.editor_takes_selection);
  EXPECT_TRUE(app.editor_history_reset);
}

// Unsaved and untitled: New asks nothing at first and only records the pending command; saving
// then asks where, writes kept.md, and empties the document.
TEST_F(DocumentCommands, NewWithUnsavedTextWaitsThenSavesFirst) {
  const auto chosen = save_answer = dir.path() / "kept.md";
  new_document(app);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(app.pending_command, (PendingCommand{PendingCommand::New, {}}));
  EXPECT_EQ(app.document.text(), "unsaved text\r\n");
  save_then_run_pending(app);
  EXPECT_EQ(test::read_file(*chosen), "unsaved text\r\n");
  EXPECT_EQ(app.document.text(), "");
  EXPECT_EQ(app.status.kind, StatusMessage::NewDocument);
}

// The last path component; a trailing slash is skipped, "/" stays "/", and an invalid byte shows
// as U+FFFD.
TEST(DisplayName, IsTheFileNameAsText) {
  EXPECT_EQ(display_name("/a/b/c.md"), "c.md");
  EXPECT_EQ(display_name("c.md"), "c.md");
  EXPECT_EQ(display_name("/a/notes/"), "notes");
  EXPECT_EQ(display_name("/"), "/");
  EXPECT_EQ(display_name("/x/caf\xe9.md"), "caf\uFFFD.md");
}

}  // namespace
}  // namespace ondrel
