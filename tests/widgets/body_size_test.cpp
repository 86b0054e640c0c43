#include <gtest/gtest.h>

#include <string>

#include "settings/settings_file.hpp"
#include "widgets/theme_style.hpp"

namespace ondrel {
namespace {

// A hand-written size draws the same before and after it is written back.
TEST(BodySize, AHandWrittenSizeDrawsTheSameAsTheValueWrittenForIt) {
  struct Case {
    const char* file;
    float drawn;
  };
  const Case cases[] = {
      {R"({"font_size": 1e39})", 72.0f},    // infinite; written as 3.4028235e+38
      {R"({"font_size": -1e39})", 6.0f},    // written as -3.4028235e+38
      {R"({"font_size": 500})", 72.0f},
      {R"({"font_size": 3})", 6.0f},
      {R"({"font_size": 14.5})", 14.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto first = parse_settings(c.file);
    ASSERT_TRUE(first);
    const auto again = parse_settings(settings_text(*first));
    ASSERT_TRUE(again);
    EXPECT_EQ(usable_body_size(first->font_size), c.drawn);
    EXPECT_EQ(usable_body_size(again->font_size), c.drawn);
    EXPECT_EQ(text_styles_for(first->font_size).heading.size, text_styles_for(again->font_size).heading.size);
  }
}

}  // namespace
}  // namespace ondrel
