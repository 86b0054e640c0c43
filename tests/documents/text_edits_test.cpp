#include "documents/text_edits.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ondrel {
namespace {

// A splice is the user's edit; a replacement is a new document's text.
TEST(TextEdits, ASpliceMarksTheDocumentUnsavedAndAReplacementStartsAnew) {
  App app;
  splice_document(app, 0, 0, "typed");
  EXPECT_TRUE(app.dirty);
  EXPECT_FALSE(app.editor_history_reset);
  replace_document(app, "opened");
  EXPECT_EQ(app.document.text(), "opened");
  EXPECT_FALSE(app.dirty);
  EXPECT_TRUE(app.editor_history_reset);
}

TEST(TextEdits, AnEditFitsOnlyTheSizesItTurnsInto) {
  const struct {
    TextEdit edit;
    std::size_t before, after;
    bool fits;
  } cases[] = {
      {{0, 0, 3}, 5, 8, true},  {{2, 3, 0}, 5, 2, true},  {{4, 2, 0}, 5, 3, false},  // removes past the end
      {{0, 0, 3}, 5, 7, false},                                                       // sizes disagree
      {{5, 0, 1}, 5, 6, true},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_fits(c.edit, c.before, c.after), c.fits) << c.edit.at;
}

}  // namespace
}  // namespace ondrel
