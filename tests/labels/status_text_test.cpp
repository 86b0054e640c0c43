/*
 * Tests status_text, which takes the label for a StatusMessage's kind from the given table and
 * fills the message's carried text into its "{}". Also tests status_label, which maps each kind to
 * a label id. The first test renders every kind in both languages. The second pins each kind's id
 * and template and checks that no two kinds share an id.
 */
#include "labels/status_text.hpp"

#include <gtest/gtest.h>

#include <set>

namespace ondrel {
namespace {

TEST(StatusText, EveryKindInBothLanguages) {
  struct Case {
    StatusMessage status;
    const char* en;
    const char* zh;
  };
  // Error texts are carried as given, so the Chinese results keep them in English. An empty
  // carried text still leaves the space that comes before "{}", as in "Jump to ".
  const Case cases[] = {
      {{StatusMessage::Ready, ""}, "Ready", "就绪"},
      {{StatusMessage::NewDocument, ""}, "New document", "新建文档"},
      {{StatusMessage::Opened, "a.md"}, "Opened a.md", "已打开 a.md"},
      {{StatusMessage::SaveCopyFound, "/n/a.md.ondrel-backup"},
       "An unfinished save left a copy of the old text at /n/a.md.ondrel-backup",
       "上次保存没有完成，旧文本的副本在 /n/a.md.ondrel-backup"},
      {{StatusMessage::OpenFailed, "stream did not contain valid UTF-8"},
       "Open failed: stream did not contain valid UTF-8",
       "打开失败: stream did not contain valid UTF-8"},
      {{StatusMessage::Saved, "b.md"}, "Saved b.md", "已保存 b.md"},
      {{StatusMessage::SaveFailed, "Is a directory"}, "Save failed: Is a directory", "保存失败: Is a directory"},
      {{StatusMessage::LoadedFolder, "/home/u/notes"}, "Loaded folder /home/u/notes", "已载入目录 /home/u/notes"},
      {{StatusMessage::ExportedHtml, "page.html"}, "Exported HTML page.html", "已导出 HTML page.html"},
      {{StatusMessage::Exported, "copy.md"}, "Exported copy.md", "已导出 copy.md"},
      {{StatusMessage::ExportFailed, "No space left on device"},
       "Export failed: No space left on device",
       "导出失败: No space left on device"},
      {{StatusMessage::JumpTo, ""}, "Jump to ", "跳转到 "},
      // A carried text holding "{}" stays as it is.
      {{StatusMessage::JumpTo, "a {} b"}, "Jump to a {} b", "跳转到 a {} b"},
      {{StatusMessage::TablesTooLarge, ""},
       "Tables too large to lay out: shown as plain text",
       "表格过大，已按纯文本显示"},
  };
  // The same message is rendered with either table, so one StatusMessage serves both languages.
  for (const Case& c : cases) {
    EXPECT_EQ(status_text(c.status, labels_en), c.en);
    EXPECT_EQ(status_text(c.status, labels_zh), c.zh);
  }
}

TEST(StatusText, EachKindHasItsOwnEntry) {
  struct Case {
    StatusMessage::Kind kind;
    label::Id id;
    std::string_view en;
    std::string_view zh;
  };
  const Case cases[] = {
      {StatusMessage::Ready, label::kStatusReady, "Ready", "就绪"},
      {StatusMessage::NewDocument, label::kStatusNewDocument, "New document", "新建文档"},
      {StatusMessage::Opened, label::kStatusOpened, "Opened {}", "已打开 {}"},
      {StatusMessage::SaveCopyFound, label::kStatusSaveCopyFound,
       "An unfinished save left a copy of the old text at {}", "上次保存没有完成，旧文本的副本在 {}"},
      {StatusMessage::OpenFailed, label::kStatusOpenFailed, "Open failed: {}", "打开失败: {}"},
      {StatusMessage::Saved, label::kStatusSaved, "Saved {}", "已保存 {}"},
      {StatusMessage::SaveFailed, label::kStatusSaveFailed, "Save failed: {}", "保存失败: {}"},
      {StatusMessage::LoadedFolder, label::kStatusLoadedFolder, "Loaded folder {}", "已载入目录 {}"},
      {StatusMessage::ExportedHtml, label::kStatusExportedHtml, "Exported HTML {}", "已导出 HTML {}"},
      {StatusMessage::Exported, label::kStatusExported, "Exported {}", "已导出 {}"},
      {StatusMessage::ExportFailed, label::kStatusExportFailed, "Export failed: {}", "导出失败: {}"},
      {StatusMessage::JumpTo, label::kStatusJumpTo, "Jump to {}", "跳转到 {}"},
      {StatusMessage::TablesTooLarge, label::kTablesTooLarge, "Tables too large to lay out: shown as plain text",
       "表格过大，已按纯文本显示"},
  };
  // insert's second member is false for an id already seen, so two kinds mapped to one label fail
  // here.
  std::set<label::Id> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.en);
    EXPECT_EQ(status_label(c.kind), c.id);
    // Checking the text behind the id catches a kind that maps to a valid id of the wrong entry.
    EXPECT_EQ(labels_en[status_label(c.kind)], c.en);
    EXPECT_EQ(labels_zh[status_label(c.kind)], c.zh);
    EXPECT_TRUE(seen.insert(status_label(c.kind)).second);
  }
}

}  // namespace
}  // namespace ondrel
