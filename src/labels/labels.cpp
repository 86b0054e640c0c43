#include "labels/labels.hpp"

namespace ondrel {

const Labels labels_en = {
#define X(name, english, chinese) english,
#include "labels/label_list.inc"
#undef X
};

const Labels labels_zh = {
#define X(name, english, chinese) chinese,
#include "labels/label_list.inc"
#undef X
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

const Labels& labels_for(Language language) {
  return language == Language::Chinese ? labels_zh : labels_en;
}

std::string_view welcome_for(Language language) {
  return language == Language::Chinese ? welcome_zh : welcome_en;
}

}  // namespace ondrel
