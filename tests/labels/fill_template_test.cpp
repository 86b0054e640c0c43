/*
 * Checks that fill_template puts the argument in place of the first "{}" only, and passes through
 * text with no "{}" unchanged.
 */
#include "labels/fill_template.hpp"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(FillTemplate, ReplacesOnlyTheFirstPlaceholder) {
  struct Case {
    const char* templ;
    const char* argument;
    const char* expected;
  };
  const Case cases[] = {
      {"Opened {}", "a.md", "Opened a.md"},
      {"{} and {}", "x", "x and {}"},
      {"Ready", "a.md", "Ready"},
      {"Jump to {}", "{}", "Jump to {}"},
      {"{}", "", ""},
      {"Save failed: {}.", "disk full", "Save failed: disk full."},
      {"{ }{}", "x", "{ }x"},
      {"已打开 {}", "笔记.md", "已打开 笔记.md"},
  };
  for (const Case& c : cases) EXPECT_EQ(fill_template(c.templ, c.argument), c.expected) << c.templ;
}

}  // namespace
}  // namespace ondrel
