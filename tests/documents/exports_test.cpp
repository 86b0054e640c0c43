/*
 * Checks the HTML export page and the two export commands. The fixture installs platform hooks
 * whose save-file dialog records the filter and suggested name it was given and returns answer,
 * where nullopt means cancelled. The hooks are cleared again in TearDown. Every command test ends
 * by checking that exporting left the document, its dirty flag, its file, its folder and its file
 * tree as they were.
 */
#include "documents/exports.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform.hpp"
#include "documents/export_page.hpp"
#include "support/temp_dir.hpp"

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// The page bytes between the lang value, which varies with the language, and the start of the
// style sheet.
constexpr std::string_view kHead =
    "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\"><title>Ondrel</title>"
    "<style>";

TEST(ExportPage, StyleSheetIsFixed) {
  // Pins the style sheet's length, its line count, its LF-only endings and its lack of a final
  // line feed. Any edit to the sheet fails here until the numbers are updated.
  EXPECT_EQ(export_style_sheet.size(), 530u);
  EXPECT_EQ(std::count(export_style_sheet.begin(), export_style_sheet.end(), '\n'), 6);
  EXPECT_EQ(export_style_sheet.find('\r'), std::string_view::npos);
  EXPECT_NE(export_style_sheet.back(), '\n');
}

TEST(ExportPage, EmptyDocumentPageBytes) {
  // An empty document still gets a body, holding just the two line feeds around the empty
  // rendering.
  const std::string expected = "<!doctype html><html lang=\"en" + std::string(kHead) + std::string(export_style_sheet) +
                               "</style></head><body>\n\n</body></html>";
  EXPECT_EQ(build_export_page("", Language::English), expected);
}

TEST(ExportPage, LanguageIsTheInterfaces) {
  // The lang attribute follows the interface language passed in, never the language of the
  // document's text.
  EXPECT_TRUE(build_export_page("# English", Language::Chinese).starts_with("<!doctype html><html lang=\"zh\">"));
  EXPECT_TRUE(build_export_page("# \u4e2d\u6587", Language::English).starts_with("<!doctype html><html lang=\"en\">"));
}

// Tables, strikethrough and task lists render. "$x$" stays literal text with only its quotes
// escaped, and raw HTML passes through unchanged.
TEST(ExportPage, RendersTheThreeExtensionsAndRawHtml) {
  const std::string html = render_document_html(
      "| a | b |\n|---|---|\n| 1 | 2 |\n\n~~gone~~ $x$ \"quoted\"\n\n- [x] done\n\n<div class=\"k\">raw</div>\n");
  for (const char* part : {"<table>", "<th>a</th>", "<td>2</td>", "<del>gone</del>", "$x$ &quot;quoted&quot;",
                           "<input type=\"checkbox\" checked=\"\" disabled=\"\" /> done", "<div class=\"k\">raw</div>"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part << " in\n" << html;
  }
  EXPECT_EQ(render_document_html("a <b>bold</b>\n"), "<p>a <b>bold</b></p>\n");
}

class Exports : public testing::Test {
 protected:
  void SetUp() override {
    // The hook reads answer at call time, so each test sets answer before calling an export.
    hooks_.save_file_dialog = [this](const platform::FileFilter& filter, std::string_view name) {
      asked_filter = filter;
      asked_name = std::string(name);
      return answer;
    };
    // The platform keeps a pointer to hooks_, a member of this fixture. TearDown's reset stops
    // later tests from calling into a destroyed fixture.
    platform::set_hooks(&hooks_);
    // A CR LF document with dirty set, so the tests can show that exports keep the bytes as they
    // are and do not mark the document saved.
    app.document.replace("# T\r\n\r\ntext\r\n");
    app.dirty = true;
    app.current_file = dir.path() / "own.md";
    app.folder = dir.path();
    app.status = StatusMessage{StatusMessage::JumpTo, "before"};
  }
  void TearDown() override { platform::set_hooks(nullptr); }

  void expect_document_untouched() const {
    EXPECT_EQ(app.document.text(), "# T\r\n\r\ntext\r\n");
    EXPECT_TRUE(app.dirty);
    EXPECT_EQ(app.current_file, dir.path() / "own.md");
    EXPECT_EQ(app.folder, dir.path());
    EXPECT_TRUE(app.file_tree.empty());
  }

  test::TempDir dir;
  App app;
  std::optional<fs::path> answer;
  platform::FileFilter asked_filter;
  std::string asked_name;

 private:
  platform::Hooks hooks_;
};

TEST_F(Exports, HtmlIntoAMissingFolder) {
  app.settings.language = Language::Chinese;
  // Neither "out" nor "deep" exists yet. The test expects the export to create them, and the
  // status names only the file.
  answer = dir.path() / "out" / "deep" / "page.html";
  export_html(app);
  EXPECT_EQ(asked_filter.name, "HTML");
  EXPECT_EQ(asked_filter.extensions, (std::vector<std::string>{"html", "htm"}));
  EXPECT_EQ(asked_name, "document.html");
  EXPECT_EQ(test::read_file(*answer), build_export_page(app.document.text(), Language::Chinese));
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::ExportedHtml, "page.html"}));
  expect_document_untouched();
}

TEST_F(Exports, MarkdownCopyKeepsTheBytesAndReplacesAnOldFile) {
  // The old file is longer than the document. Reading back exactly the document proves the old
  // tail was not left behind.
  answer = dir.write("copy.md", "older and longer contents");
  export_markdown(app);
  EXPECT_EQ(asked_filter.name, "Markdown");
  EXPECT_EQ(asked_filter.extensions, (std::vector<std::string>{"md", "markdown", "txt"}));
  EXPECT_EQ(asked_name, "document.md");
  EXPECT_EQ(test::read_file(*answer), "# T\r\n\r\ntext\r\n");
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::Exported, "copy.md"}));
  expect_document_untouched();
}

TEST_F(Exports, OverTheDocumentsOwnFileKeepsItUnsaved) {
  // Writing a copy over the document's own file still leaves it dirty.
  answer = app.current_file;
  export_markdown(app);
  EXPECT_EQ(test::read_file(*answer), app.document.text());
  expect_document_untouched();
}

TEST_F(Exports, CancelledDialogChangesNothing) {
  // answer is still nullopt, so both dialogs count as cancelled.
  export_html(app);
  export_markdown(app);
  EXPECT_EQ(app.status, (StatusMessage{StatusMessage::JumpTo, "before"}));
  expect_document_untouched();
}

TEST_F(Exports, FailedWriteReportsTheError) {
  // A folder as the target fails. The status is reset before the second attempt, which writes
  // below a plain file, so its ExportFailed cannot be a leftover from the first.
  fs::create_directory(dir.path() / "a-folder");
  answer = dir.path() / "a-folder";
  export_html(app);
  EXPECT_EQ(app.status.kind, StatusMessage::ExportFailed);
  EXPECT_FALSE(app.status.text.empty());
  app.status = {};
  answer = dir.write("plain", "x") / "child.md";
  export_markdown(app);
  EXPECT_EQ(app.status.kind, StatusMessage::ExportFailed);
  expect_document_untouched();
}

}  // namespace
}  // namespace ondrel
