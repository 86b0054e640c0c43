/*
 * Tests the two label tables and the welcome documents. Every entry must be non-empty, valid
 * UTF-8, and hold exactly one "{}" when it is a status template and none otherwise. Chosen ids
 * must map to fixed texts in both languages. labels_for and welcome_for must return the very
 * objects of each language, which is checked by address. The welcome texts must keep one line
 * layout shared by both languages.
 */
#include "labels/labels.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "text/utf8.hpp"

namespace ondrel {
namespace {

// Restarts one byte after each match, so overlapping matches count: "{}{}" holds "{}" twice, and
// "aaa" holds "aa" twice.
std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Splits on '\n' and drops the line feeds. A final '\n' adds no empty last line, so "a\n\nb\n"
// gives "a", "", "b".
std::vector<std::string_view> lines_of(std::string_view doc) {
  std::vector<std::string_view> lines;
  while (!doc.empty()) {
    const std::size_t end = doc.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(doc);  // unterminated: the test below sees it
      break;
    }
    lines.push_back(doc.substr(0, end));
    doc.remove_prefix(end + 1);
  }
  return lines;
}

TEST(Labels, BothTablesAreCompleteAndOnlyTemplatesHoldAPlaceholder) {
  for (const Labels* table : {&labels_en, &labels_zh}) {
    for (std::size_t i = 0; i < kLabelCount; ++i) {
      SCOPED_TRACE(i);
      // An entry missing from the initialiser would be silently empty.
      EXPECT_FALSE((*table)[i].empty());
      EXPECT_TRUE(utf8::is_valid((*table)[i]));
      // Templates are taken to be every id from kStatusOpened to kStatusJumpTo inclusive. A
      // template placed outside that run would fail the one-placeholder check.
      const bool is_template = i >= label::kStatusOpened && i <= label::kStatusJumpTo;
      EXPECT_EQ(count((*table)[i], "{}"), is_template ? 1u : 0u);
    }
  }
}

TEST(Labels, NamesFindTheirEntries) {
  struct Case {
    label::Id id;
    std::string_view en;
    std::string_view zh;
  };
  // The first, the last, and a few from between, some of them sharing a text.
  const Case cases[] = {
      {label::kNew, "New (Ctrl+N)", "新建 (Ctrl+N)"},
      {label::kUntitled, "Untitled", "未命名文档"},
      {label::kStatusReady, "Ready", "就绪"},
      {label::kStatusJumpTo, "Jump to {}", "跳转到 {}"},
      {label::kHeading1, "Heading 1", "一级标题"},
      {label::kOutline, "Outline", "大纲"},
      {label::kOutlineTitle, "Outline", "大纲"},
      {label::kOutlineRow, "Outline", "大纲"},
      {label::kCode, "code", "code"},
      {label::kSaveShortcut, "Save", "保存"},
      {label::kKeepEditing, "Keep editing", "继续编辑"},
      {label::kTablesTooLarge, "Tables too large to lay out: shown as plain text", "表格过大，已按纯文本显示"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.en);
    EXPECT_EQ(labels_en[c.id], c.en);
    EXPECT_EQ(labels_zh[c.id], c.zh);
  }
  // Pinning the first id to 0 and the last to kLabelCount - 1 makes the loop over 0..kLabelCount
  // above reach every id.
  EXPECT_EQ(label::kNew, 0u);
  EXPECT_EQ(label::kTablesTooLarge + 1, kLabelCount);
}

TEST(Labels, TableSnippetHasItsLineFeeds) {
  EXPECT_EQ(labels_en[label::kTableSnippet], "\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\n");
  EXPECT_EQ(labels_zh[label::kTableSnippet], "\n| 列 1 | 列 2 |\n| --- | --- |\n| 内容 | 内容 |\n");
}

TEST(Labels, FontDescriptionNamesTheBundledFace) {
  EXPECT_EQ(labels_en[label::kCjkFontHint], "Latin text uses the bundled Inter; pick the Chinese fallback here");
  EXPECT_EQ(labels_zh[label::kCjkFontHint], "西文使用内置的 Inter；这里选择中文回退字体");
}

TEST(Labels, LanguagePicksTheTable) {
  EXPECT_EQ(&labels_for(Language::English), &labels_en);
  EXPECT_EQ(&labels_for(Language::Chinese), &labels_zh);
  // Comparing data() pointers checks that the same storage is handed back, not an equal text held
  // elsewhere.
  EXPECT_EQ(welcome_for(Language::English).data(), welcome_en.data());
  EXPECT_EQ(welcome_for(Language::Chinese).data(), welcome_zh.data());
}

TEST(Welcome, BothDocumentsShareOneShape) {
  const auto en = lines_of(welcome_en);
  const auto zh = lines_of(welcome_zh);
  // ASSERT stops the test here, because the fixed indices below would read past the end of a
  // shorter document.
  ASSERT_EQ(en.size(), 21u);
  ASSERT_EQ(zh.size(), 21u);
  EXPECT_TRUE(welcome_en.ends_with('\n'));
  EXPECT_TRUE(welcome_zh.ends_with('\n'));
  EXPECT_EQ(en[0], "# Welcome to Ondrel");
  EXPECT_EQ(zh[0], "# 欢迎使用 Ondrel");
  EXPECT_EQ(en[20], "> Keep it simple, performance first.");
  EXPECT_EQ(zh[20], "> 引用：保持简洁，性能优先。");
  for (const auto* doc : {&en, &zh}) {
    const auto& lines = *doc;
    // Indices are zero-based, so the message adds one to give the line as counted from 1.
    for (std::size_t i : {1, 3, 7, 9, 13, 19}) EXPECT_TRUE(lines[i].empty()) << "line " << i + 1;
    EXPECT_TRUE(lines[2].find("Markdown") != std::string_view::npos);
    EXPECT_TRUE(lines[8].starts_with("## "));
    EXPECT_TRUE(lines[14].starts_with("```") && lines[14].size() > 3);  // fence with a language tag
    EXPECT_EQ(lines[18], "```");
    std::string code;
    // The three lines between the fences are joined, so the greeting and "main" must each appear
    // exactly once in the program as a whole.
    for (std::size_t i = 15; i <= 17; ++i) code += std::string(lines[i]) + "\n";
    EXPECT_EQ(count(code, "hello, Ondrel"), 1u);
    EXPECT_EQ(count(code, "main"), 1u);
  }
  // The code block is the same program in both languages.
  for (std::size_t i = 14; i <= 18; ++i) EXPECT_EQ(en[i], zh[i]);
}

}  // namespace
}  // namespace ondrel
