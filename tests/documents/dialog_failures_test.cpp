// A dialog that could not be shown or answered (its program missing, dead
// or stopped) says so in the status line, and the command changes nothing
// else; a cancelled one changes nothing at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "documents/document_commands.hpp"
#include "documents/exports.hpp"
#include "documents/text_edits.hpp"
#include "platform/platform.hpp"
#include "support/scoped_hooks.hpp"

namespace ondrel {
namespace {

TEST(DialogFailures, ShowInTheStatusLineAndChangeNothingElse) {
  struct Case {
    const char* what;
    std::function<void(App&)> command;
    StatusMessage::Kind failed;
  };
  const Case cases[] = {
      {"open", open_with_dialog, StatusMessage::OpenFailed},
      {"save", save_document, StatusMessage::SaveFailed},
      {"export as HTML", export_html, StatusMessage::ExportFailed},
      {"export as Markdown", export_markdown, StatusMessage::ExportFailed},
  };
  for (const bool cancelled : {false, true}) {
    const platform::DialogAnswer answer =
        cancelled ? platform::DialogAnswer(std::nullopt) : platform::IoError{"the file dialog could not be shown"};
    test::ScopedHooks hooks(platform::Hooks{
        .open_file_dialog = [&](const platform::FileFilter&) { return answer; },
        .save_file_dialog = [&](const platform::FileFilter&, std::string_view) { return answer; },
    });
    for (const Case& c : cases) {
      App app;
      splice_document(app, 0, 0, "unsaved text");
      const StatusMessage before{StatusMessage::JumpTo, "before"};
      app.status = before;
      c.command(app);
      const StatusMessage expected = cancelled ? before : StatusMessage{c.failed, "the file dialog could not be shown"};
      EXPECT_EQ(app.status, expected) << c.what << (cancelled ? ", cancelled" : ", failed");
      EXPECT_EQ(app.document.text(), "unsaved text") << c.what;
      EXPECT_TRUE(app.dirty) << c.what;
      EXPECT_FALSE(app.current_file) << c.what;
    }
  }
}

}  // namespace
}  // namespace ondrel
