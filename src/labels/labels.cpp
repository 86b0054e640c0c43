/*
 * Holds every interface label in English and in Chinese, one table per language in the same
 * positional order, plus a welcome document for each language. labels_for and welcome_for pick the
 * set by interface language: Chinese selects the Chinese set, and every other language gets the
 * English one. Entries are matched by position alone, so an entry added, removed or moved in one
 * table must change the other at the same index. fill_template completes the entries that carry
 * {}, replacing only the first placeholder.
 */
#include "labels/labels.hpp"

namespace ondrel {

// The ninety entries are numbered 0 to 89 by their trailing comments. Entries 27 to 35 each hold
// one {} for a name or a message; a second {} would be shown as written. Entry 56 is Markdown for
// a two-column table with a header, a delimiter row and one body row. It begins and ends with a
// newline, so text inserted after other text on a line still starts on a line of its own.
const Labels labels_en = {
    "New (Ctrl+N)",  // 0
    "Open (Ctrl+O)",  // 1
    "Save (Ctrl+S)",  // 2
    "File tree",  // 3
    "Outline",  // 4
    "Preview",  // 5
    "Settings (Ctrl+,)",  // 6
    "Export",  // 7
    "Export HTML",  // 8
    "Export Markdown",  // 9
    "Saved",  // 10
    "Unsaved",  // 11
    "Files",  // 12
    "Refresh",  // 13
    "Choose folder",  // 14
    "No folder open",  // 15
    "Click the folder icon above to pick one",  // 16
    "No documents here",  // 17
    "Supports .md / .markdown / .txt",  // 18
    "Outline",  // 19
    "Preview",  // 20
    "No headings yet",  // 21
    "Start a line with # to add one",  // 22
    "Start writing…",  // 23
    "Untitled",  // 24
    "Ready",  // 25
    "New document",  // 26
    "Opened {}",  // 27
    "Open failed: {}",  // 28
    "Saved {}",  // 29
    "Save failed: {}",  // 30
    "Loaded folder {}",  // 31
    "Exported HTML {}",  // 32
    "Exported {}",  // 33
    "Export failed: {}",  // 34
    "Jump to {}",  // 35
    "Heading 1",  // 36
    "Heading 2",  // 37
    "Heading 3",  // 38
    "Bold (Ctrl+B)",  // 39
    "Italic (Ctrl+I)",  // 40
    "Strikethrough",  // 41
    "Inline code",  // 42
    "Bullet list",  // 43
    "Numbered list",  // 44
    "Blockquote",  // 45
    "Link",  // 46
    "Image",  // 47
    "Table",  // 48
    "Divider",  // 49
    "bold",  // 50
    "italic",  // 51
    "strikethrough",  // 52
    "code",  // 53
    "link text",  // 54
    "alt text",  // 55
    "\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\n",  // 56
    "Settings",  // 57
    "Appearance",  // 58
    "Theme",  // 59
    "System follows your operating system's light/dark setting",  // 60
    "Light",  // 61
    "Dark",  // 62
    "System",  // 63
    "Body size",  // 64
    "Editor and preview scale together",  // 65
    "CJK font",  // 66
    "Latin text uses the bundled Inter; pick the Chinese fallback here",  // 67: names the face we bundle
    "Language",  // 68
    "Interface language",  // 69
    "Switches every label immediately. English is the default",  // 70
    "Panels",  // 71
    "File tree",  // 72
    "Show the folder tree on the left",  // 73
    "Outline",  // 74
    "List headings by level",  // 75
    "Preview",  // 76
    "Live Markdown preview on the right",  // 77
    "Shortcuts",  // 78
    "New document",  // 79
    "Open file",  // 80
    "Save",  // 81
    "Open settings",  // 82
    "Version",  // 83
    "You have unsaved changes",  // 84
    "If you close the window now, those changes are gone for good.",  // 85
    "Save and quit",  // 86
    "Discard and quit",  // 87
    "Keep editing",  // 88
    "Tables too large to lay out: shown as plain text",  // 89
};

// Matches labels_en index for index, with the same count. It has the same {} in entries 27 to 35
// and the same two-column table shape in entry 56, with localized cell text. Entry 53 keeps the
// English word.
const Labels labels_zh = {
    "新建 (Ctrl+N)",  // 0
    "打开 (Ctrl+O)",  // 1
    "保存 (Ctrl+S)",  // 2
    "文件树",  // 3
    "大纲",  // 4
    "预览",  // 5
    "设置 (Ctrl+,)",  // 6
    "导出",  // 7
    "导出 HTML",  // 8
    "导出 Markdown",  // 9
    "已保存",  // 10
    "未保存",  // 11
    "文件",  // 12
    "刷新",  // 13
    "选择目录",  // 14
    "尚未打开目录",  // 15
    "点击右上角图标选择一个文件夹",  // 16
    "目录里没有文档",  // 17
    "支持 .md / .markdown / .txt",  // 18
    "大纲",  // 19
    "预览",  // 20
    "还没有标题",  // 21
    "用 # 写第一个标题试试",  // 22
    "开始写作…",  // 23
    "未命名文档",  // 24
    "就绪",  // 25
    "新建文档",  // 26
    "已打开 {}",  // 27
    "打开失败: {}",  // 28
    "已保存 {}",  // 29
    "保存失败: {}",  // 30
    "已载入目录 {}",  // 31
    "已导出 HTML {}",  // 32
    "已导出 {}",  // 33
    "导出失败: {}",  // 34
    "跳转到 {}",  // 35
    "一级标题",  // 36
    "二级标题",  // 37
    "三级标题",  // 38
    "加粗 (Ctrl+B)",  // 39
    "斜体 (Ctrl+I)",  // 40
    "删除线",  // 41
    "行内代码",  // 42
    "无序列表",  // 43
    "有序列表",  // 44
    "引用",  // 45
    "链接",  // 46
    "图片",  // 47
    "表格",  // 48
    "分割线",  // 49
    "加粗",  // 50
    "斜体",  // 51
    "删除线",  // 52
    "code",  // 53
    "链接文字",  // 54
    "图片说明",  // 55
    "\n| 列 1 | 列 2 |\n| --- | --- |\n| 内容 | 内容 |\n",  // 56
    "设置",  // 57
    "外观",  // 58
    "主题",  // 59
    "跟随系统会读取操作系统的浅色/深色设置",  // 60
    "浅色",  // 61
    "深色",  // 62
    "系统",  // 63
    "正文字号",  // 64
    "编辑区与预览会同步缩放",  // 65
    "中文字体",  // 66
    "西文使用内置的 Inter；这里选择中文回退字体",  // 67
    "语言",  // 68
    "界面语言",  // 69
    "立即切换全部文案，默认英语",  // 70
    "面板",  // 71
    "文件树",  // 72
    "显示左侧的目录文档列表",  // 73
    "大纲",  // 74
    "按标题层级列出文章结构",  // 75
    "预览",  // 76
    "右侧实时渲染 Markdown",  // 77
    "快捷键",  // 78
    "新建文档",  // 79
    "打开文件",  // 80
    "保存",  // 81
    "打开设置",  // 82
    "版本",  // 83
    "还有未保存的改动",  // 84
    "现在关掉窗口，这些改动就彻底找不回来了。",  // 85
    "保存并退出",  // 86
    "丢弃并退出",  // 87
    "继续编辑",  // 88
    "表格过大，已按纯文本显示",  // 89
};

// Both documents show off what the preview draws: two heading levels, both
// list kinds, the inline styles, a fenced code block and a quote.
const std::string_view welcome_en =
    "# Welcome to Ondrel\n"
    "\n"
    "Ondrel is a fast, lightweight, native Markdown editor built in C++ with Dear ImGui.\n"
    "\n"
    "- Starts instantly — no browser engine\n"
    "- Four columns: files / outline / editor / preview\n"
    "- Only the editor shows by default; open the rest when you need them\n"
    "\n"
    "## Supported syntax\n"
    "\n"
    "1. Headings, **bold**, *italic*, ~~strikethrough~~\n"
    "2. Inline `code` and fenced code blocks\n"
    "3. Quotes, lists, tables, dividers\n"
    "\n"
    "```cpp\n"
    "#include <cstdio>\n"
    "\n"
    "int main() { std::puts(\"hello, Ondrel\"); }\n"
    "```\n"
    "\n"
    "> Keep it simple, performance first.\n";

// Has the same blocks in the same order as welcome_en: a level-1 and a level-2 heading, a bullet
// list, an ordered list numbered from 1, a fenced code block whose lines are identical, and a
// quote. Only the prose is translated, and the text ends with a newline like the English one.
const std::string_view welcome_zh =
    "# 欢迎使用 Ondrel\n"
    "\n"
    "Ondrel 是一款轻量的原生 Markdown 编辑器，基于 C++ 与 Dear ImGui 构建。\n"
    "\n"
    "- 启动飞快，无浏览器引擎\n"
    "- 四栏布局：文件 / 大纲 / 编辑 / 预览\n"
    "- 默认只显示编辑栏，按需展开\n"
    "\n"
    "## 支持的语法\n"
    "\n"
    "1. 标题、加粗、**强调**、*斜体*、~~删除线~~\n"
    "2. 行内代码 `code` 与代码块\n"
    "3. 引用、列表、表格、分割线\n"
    "\n"
    "```cpp\n"
    "#include <cstdio>\n"
    "\n"
    "int main() { std::puts(\"hello, Ondrel\"); }\n"
    "```\n"
    "\n"
    "> 引用：保持简洁，性能优先。\n";

// Any language other than Chinese falls back to English. The reference points to a namespace-scope
// constant, so it stays valid for the whole run.
const Labels& labels_for(Language language) {
  return language == Language::Chinese ? labels_zh : labels_en;
}

// The view points into a string literal with static storage, so callers may keep it as long as
// they like without copying.
std::string_view welcome_for(Language language) {
  return language == Language::Chinese ? welcome_zh : welcome_en;
}

}  // namespace ondrel
