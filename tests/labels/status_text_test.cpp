#include "labels/status_text.hpp"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(StatusText, EveryKindInBothLanguages) {
  struct Case {
    StatusMessage status;
    const char* en;
    const char* zh;
  };
  const Case cases[] = {
      {{StatusMessage::Ready, ""}, "Ready", "就绪"},
      {{StatusMessage::NewDocument, ""}, "New document", "新建文档"},
      {{StatusMessage::Opened, "a.md"}, "Opened a.md", "已打开 a.md"},
      {{StatusMessage::OpenFailed, "stream did not contain valid UTF-8"},
       "Open failed: stream did not contain valid UTF-8", "打开失败: stream did not contain valid UTF-8"},
      {{StatusMessage::Saved, "b.md"}, "Saved b.md", "已保存 b.md"},
      {{StatusMessage::SaveFailed, "Is a directory"}, "Save failed: Is a directory", "保存失败: Is a directory"},
      {{StatusMessage::LoadedFolder, "/home/u/notes"}, "Loaded folder /home/u/notes", "已载入目录 /home/u/notes"},
      {{StatusMessage::ExportedHtml, "page.html"}, "Exported HTML page.html", "已导出 HTML page.html"},
      {{StatusMessage::Exported, "copy.md"}, "Exported copy.md", "已导出 copy.md"},
      {{StatusMessage::ExportFailed, "No space left on device"}, "Export failed: No space left on device",
       "导出失败: No space left on device"},
      {{StatusMessage::JumpTo, ""}, "Jump to ", "跳转到 "},
      // A carried text holding "{}" stays as it is.
      {{StatusMessage::JumpTo, "a {} b"}, "Jump to a {} b", "跳转到 a {} b"},
      {{StatusMessage::TablesTooLarge, ""}, "Tables too large to lay out: shown as plain text",
       "表格过大，已按纯文本显示"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(status_text(c.status, labels_en), c.en);
    EXPECT_EQ(status_text(c.status, labels_zh), c.zh);
  }
}

}  // namespace
}  // namespace ondrel
