// New, Open and a click in the file panel with unsaved text: the close's
// modal asks first, with the command's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ui/draw_probe.hpp"
#include "ui/run_probe.hpp"
#include "documents/folder_scan.hpp"
#include "documents/text_edits.hpp"
#include "app/app_frames.hpp"
#include "app/modal_clicks.hpp"

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using test::AppFrames;

// Fixture: a folder "docs" holding a.md and b.md, the file panel shown, and a.md open with its
// text. The open dialog always answers b; the save dialog answers save_answer. Both log their kind
// into dialogs.
class UnsavedBeforeReplacing : public ::testing::Test {
 protected:
  // The app state is set directly and then settled, so the file panel has drawn the tree before
  // any test looks for "b.md" in it.
  UnsavedBeforeReplacing() {
    docs = f.dir().path() / "docs";
    a = f.dir().write("docs/a.md", "A text");
    b = f.dir().write("docs/b.md", "B text");
    f.app.settings.show_file_panel = true;
    f.app.folder = docs;
    f.app.file_tree = scan_folder(docs);
    replace_document(f.app, "A text");
    f.app.current_file = a;
    settle();
  }
  // Four frames give a click, key or state change time to take effect and the modal or editor time
  // to redraw; every check after settle() relies on that.
  void settle() {
    for (int i = 0; i < 4; ++i) f.frame();
  }
  // "typed " goes before "A text", and dirty is set explicitly, so expect_kept looks for "typed A
  // text".
  void make_unsaved() {
    splice_document(f.app, 0, 0, "typed ");
    f.app.dirty = true;
    settle();
  }
  // Every text drawn inside the modal, joined by spaces.
  std::string modal_text() const {
    const ImGuiWindow* modal = test::open_modal();
    std::string out;
    if (modal == nullptr) return out;
    for (const auto& run : ui::test::drawn_texts()) {
      // A run counts as inside when its pen position lies in the modal's rect; the words come out
      // in the order drawn_texts holds them.
      if (modal->Rect().Contains(run.pen)) out += run.text + " ";
    }
    return out;
  }
  ImVec2 shown_at(const std::string& text, float max_y) const {
    for (const auto& run : ui::test::drawn_texts()) {
      // The first run with that exact text whose pen is above max_y wins; the returned point is 4
      // right of and 6 below the pen, so a click lands on the glyphs.
      if (run.text == text && run.pen.y < max_y) return {run.pen.x + 4, run.pen.y + 6};
    }
    // A missing text fails the test but still returns an off-screen point, so the following click
    // hits nothing.
    ADD_FAILURE() << text << " is not shown";
    return {-1000, -1000};
  }

  // One command that replaces the document: how to run it, words its modal must show, the
  // discarding button's label, and the text and current file once it has gone through.
  struct Command {
    const char* name;
    std::function<void()> run;
    std::string words;     // of the modal's text
    std::string discard;   // the discarding button
    std::string document;  // once done
    std::optional<fs::path> file;
  };
  // New from the top bar ends with empty text and no file; Ctrl+O (the open dialog answers b) and
  // a click on b.md both end with "B text" in b.
  std::vector<Command> commands() {
    return {
        {"the New button", [this] { f.click(new_button()); }, "If you start a new document now",
         "Discard and start new", "", std::nullopt},
        {"Ctrl+O",
         [this] {
           // The queued key is only handled in a frame, hence the extra frame.
           f.press_ctrl(GLFW_KEY_O);
           f.frame();
         },
         "If you open another file now", "Discard and open", "B text", b},
        {"a click in the file panel", [this] { f.click(shown_at("b.md", 780)); }, "If you open another file now",
         "Discard and open", "B text", b},
    };
  }
  // The top bar's second icon: New.
  ImVec2 new_button() const {
    // Top-bar images are those ending above y 56, sorted by left edge; index 0 is the brand mark
    // and index 1 is New. With fewer than two icons an off-screen point is returned.
    std::vector<ImRect> icons;
    for (const auto& image : ui::test::drawn_images()) {
      if (image.rect.Max.y < 56) icons.push_back(image.rect);
    }
    std::sort(icons.begin(), icons.end(), [](const ImRect& l, const ImRect& r) { return l.Min.x < r.Min.x; });
    return icons.size() > 1 ? icons[1].GetCenter() : ImVec2{-1000, -1000};
  }
  // After a command went through: no modal, nothing pending, the expected text and file, and
  // nothing unsaved.
  void expect_done(const Command& c) {
    EXPECT_EQ(test::open_modal(), nullptr);
    EXPECT_FALSE(f.app.pending_command);
    EXPECT_EQ(f.app.document.text(), c.document);
    EXPECT_EQ(f.app.current_file, c.file);
    EXPECT_FALSE(f.app.dirty);
  }
  // After the question was turned down: the edit, the file and the dirty flag all stay, and a.md
  // on disk still holds "A text".
  void expect_kept() {
    EXPECT_EQ(test::open_modal(), nullptr);
    EXPECT_FALSE(f.app.pending_command);
    EXPECT_EQ(f.app.document.text(), "typed A text");
    EXPECT_EQ(f.app.current_file, a);
    EXPECT_TRUE(f.app.dirty);
    EXPECT_EQ(test::read_file(a), "A text");
  }

  fs::path docs, a, b;
  // save_answer is what the save dialog returns; left empty it reads as a cancelled dialog.
  std::optional<fs::path> open_answer, save_answer;
  std::vector<std::string> dialogs;
  AppFrames f{[this] {
    platform::Hooks hooks;
    // The filter is ignored: every open dialog answers b.
    hooks.open_file_dialog = [this](const platform::FileFilter&) -> platform::DialogAnswer {
      dialogs.push_back("open");
      return std::optional<fs::path>(b);
    };
    hooks.save_file_dialog = [this](const platform::FileFilter&, std::string_view) -> platform::DialogAnswer {
      dialogs.push_back("save");
      return save_answer;
    };
    return hooks;
  }()};
};

TEST_F(UnsavedBeforeReplacing, WithNothingUnsavedNothingIsAsked) {
  // Each round resets current_file and dirty, since the previous command changed them; with
  // nothing unsaved each command goes through at once and no modal appears even after further
  // frames.
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.name);
    f.app.current_file = a;
    f.app.dirty = false;
    c.run();
    EXPECT_FALSE(f.app.pending_command);
    expect_done(c);
    settle();
    EXPECT_EQ(test::open_modal(), nullptr);
  }
}

TEST_F(UnsavedBeforeReplacing, DiscardGoesOnWithoutWriting) {
  // The first surface_alt pill is the discarding button; discarding must not write a.md.
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.name);
    replace_document(f.app, "A text");
    f.app.current_file = a;
    make_unsaved();
    c.run();
    ASSERT_NE(test::open_modal(), nullptr) << "the modal shows in the command's frame";
    settle();
    const std::string text = modal_text();
    EXPECT_NE(text.find(c.words), std::string::npos) << text;
    EXPECT_NE(text.find(c.discard), std::string::npos) << text;
    EXPECT_NE(text.find("Keep editing"), std::string::npos) << text;
    EXPECT_TRUE(f.app.dirty);
    ASSERT_TRUE(test::click_pill(f, f.app.palette.surface_alt, 0));
    expect_done(c);
    EXPECT_EQ(test::read_file(a), "A text");
  }
}

TEST_F(UnsavedBeforeReplacing, KeepEditingAndEscapeChangeNothing) {
  for (const Command& c : commands()) {
    // Each command is tried with Escape and with Keep editing, the second surface_alt pill: six
    // rounds.
    for (const bool escape : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (escape ? ", Escape" : ", Keep editing"));
      replace_document(f.app, "A text");
      f.app.current_file = a;
      make_unsaved();
      c.run();
      settle();
      ASSERT_NE(test::open_modal(), nullptr);
      if (escape) {
        // Escape goes in as a raw key press without modifiers.
        f.ctx.input().key_presses.push_back({GLFW_KEY_ESCAPE, 0});
        settle();
      } else {
        ASSERT_TRUE(test::click_pill(f, f.app.palette.surface_alt, 1));
      }
      expect_kept();
    }
  }
}

TEST_F(UnsavedBeforeReplacing, SaveWritesTheFileThenGoesOn) {
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.name);
    replace_document(f.app, "A text");
    f.app.current_file = a;
    make_unsaved();
    dialogs.clear();
    c.run();
    settle();
    // The accent pill saves. a.md has a file, so it is written without a save dialog.
    ASSERT_TRUE(test::click_pill(f, f.app.palette.accent, 0));
    EXPECT_EQ(test::read_file(a), "typed A text");
    expect_done(c);
    // Only Ctrl+O's own dialog: a document with a file is saved without one.
    EXPECT_EQ(dialogs, c.name == std::string("Ctrl+O") ? std::vector<std::string>{"open"} : std::vector<std::string>{});
    // Restores a.md's disk text so the next command's round starts from the same file.
    f.dir().write("docs/a.md", "A text");
  }
}

// An untitled document asks where to save; a cancelled or failed save goes
// no further and leaves the question open.
TEST_F(UnsavedBeforeReplacing, SaveOfAnUntitledDocumentStopsWhenItDoesNotGoThrough) {
  // The document is untitled here, so saving asks where. Three answers in turn: cancelled, a
  // folder (the write fails with SaveFailed), and docs/kept.md. After the first two the modal
  // stays open and the text unsaved; only the third lets the command go on.
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.name);
    replace_document(f.app, "A text");
    f.app.current_file.reset();
    make_unsaved();
    c.run();
    settle();
    save_answer.reset();  // cancelled
    dialogs.clear();
    ASSERT_TRUE(test::click_pill(f, f.app.palette.accent, 0));
    EXPECT_EQ(dialogs, std::vector<std::string>{"save"});
    EXPECT_NE(test::open_modal(), nullptr);
    EXPECT_EQ(f.app.document.text(), "typed A text");
    EXPECT_TRUE(f.app.dirty);
    save_answer = docs;  // a folder: the write fails
    ASSERT_TRUE(test::click_pill(f, f.app.palette.accent, 0));
    EXPECT_EQ(f.app.status.kind, StatusMessage::SaveFailed);
    EXPECT_NE(test::open_modal(), nullptr);
    EXPECT_EQ(f.app.document.text(), "typed A text");
    save_answer = docs / "kept.md";
    ASSERT_TRUE(test::click_pill(f, f.app.palette.accent, 0));
    EXPECT_EQ(test::read_file(docs / "kept.md"), "typed A text");
    expect_done(c);
    // Removing kept.md and rescanning brings the file panel back to a.md and b.md, so the next
    // round's click on b.md finds the same row.
    fs::remove(docs / "kept.md");
    f.app.file_tree = scan_folder(docs);
    settle();
  }
}

// Typing after a click in the file panel goes into the opened text, also
// when the click opened it through the modal.
TEST_F(UnsavedBeforeReplacing, AfterAClickInTheFilePanelTheEditorHasTheKeyboard) {
  // Nothing is unsaved yet, so the click opens b at once, and the typed x goes in at the start of
  // its text.
  f.click(shown_at("b.md", 780));
  ASSERT_EQ(f.app.current_file, b);
  f.ctx.input().chars.push_back(U'x');
  settle();
  EXPECT_EQ(f.app.document.text(), "xB text");

  // Now b's text is unsaved, so the click on a.md brings the modal; after discarding, typing must
  // still reach the editor and land at the start of a's text.
  make_unsaved();
  f.click(shown_at("a.md", 780));
  settle();
  ASSERT_TRUE(test::click_pill(f, f.app.palette.surface_alt, 0));
  ASSERT_EQ(f.app.current_file, a);
  f.ctx.input().chars.push_back(U'y');
  settle();
  EXPECT_EQ(f.app.document.text(), "yA text");
}

}  // namespace
}  // namespace ondrel
