#include "documents/text_edits.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace ondrel {
namespace {

// The bytes outside the edit are the same before and after, and the edit's
// new bytes make the rest.
void expect_covers(const std::string& before, const std::string& after, const TextEdit& e) {
  ASSERT_LE(e.at + e.removed, before.size());
  ASSERT_EQ(before.size() - e.removed + e.inserted, after.size());
  EXPECT_EQ(before.substr(0, e.at), after.substr(0, e.at));
  EXPECT_EQ(before.substr(e.at + e.removed), after.substr(e.at + e.inserted));
}

TEST(TextEdits, EditsInARowMakeOneThatCoversThem) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    const std::string start(1 + rng() % 40, 'a');
    std::string text = start;
    std::optional<TextEdit> all;
    for (int step = 0; step < 1 + static_cast<int>(rng() % 5); ++step) {
      const std::size_t at = rng() % (text.size() + 1);
      const std::size_t removed = rng() % (text.size() - at + 1);
      const std::string inserted(rng() % 6, static_cast<char>('b' + step));
      text.replace(at, removed, inserted);
      const TextEdit e{at, removed, inserted.size()};
      all = all ? then(*all, e) : e;
    }
    expect_covers(start, text, *all);
    EXPECT_GE(difference(start, text).at, all->at);
  }
}

TEST(TextEdits, DifferenceIsTheChangedMiddle) {
  const struct {
    const char* before;
    const char* after;
    TextEdit edit;
  } cases[] = {
      {"abc", "abc", {3, 0, 0}},
      {"abc", "abxc", {2, 0, 1}},
      {"abc", "c", {0, 2, 0}},
      {"", "new", {0, 0, 3}},
      {"aaaa", "aa", {2, 2, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(difference(c.before, c.after), c.edit) << c.before << " > " << c.after;
  const std::string longer(2000, 'x');
  std::string changed = longer;
  changed[1000] = 'y';
  EXPECT_EQ(difference(longer, changed), (TextEdit{1000, 1, 1}));
}

TEST(TextEdits, AnEditSinceIsKnownOnlyWhenEveryRevisionLeftOne) {
  App app;
  replace_document(app, "abcdefgh");
  const std::uint64_t r = app.revision;
  EXPECT_FALSE(edit_since(app, r));      // nothing since
  EXPECT_FALSE(edit_since(app, r - 1));  // the replacement left no edit
  splice_document(app, 0, 0, "xy");
  splice_document(app, 5, 1, "");
  splice_document(app, 1, 0, "z");
  EXPECT_EQ(app.document, "xzyabcefgh");
  EXPECT_EQ(edit_since(app, r + 1), then(TextEdit{5, 1, 0}, TextEdit{1, 0, 1}));
  EXPECT_EQ(edit_since(app, r), then(then(TextEdit{0, 0, 2}, TextEdit{5, 1, 0}), TextEdit{1, 0, 1}));
  EXPECT_FALSE(edit_since(app, r - 1));
  replace_document(app, "new");
  EXPECT_FALSE(edit_since(app, r + 3));
  splice_document(app, 0, 0, "x");
  EXPECT_EQ(edit_since(app, r + 4), (TextEdit{0, 0, 1}));
  EXPECT_FALSE(edit_since(app, r + 3));
}

// The bytes the commands removed come back as the old middle of their edit
// as one, and leave the log with it.
TEST(TextEdits, TakenEditsGiveTheBytesTheyRemoved) {
  std::mt19937 rng(18);
  for (int round = 0; round < 200; ++round) {
    App app;
    replace_document(app, std::string(1 + rng() % 40, 'a') + "xyz");
    const std::string start = app.document;
    const std::uint64_t seen = app.revision;
    for (int step = 0; step < 1 + static_cast<int>(rng() % 5); ++step) {
      const std::size_t at = rng() % (app.document.size() + 1);
      const std::size_t removed = rng() % (app.document.size() - at + 1);
      splice_document(app, at, removed, std::string(rng() % 6, static_cast<char>('b' + step)));
    }
    const std::optional<TakenEdit> taken = take_edit_since(app, seen);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->edit, edit_since(app, seen));
    std::string back = app.document;
    back.replace(taken->edit.at, taken->edit.inserted, taken->removed);
    EXPECT_EQ(back, start);
    EXPECT_FALSE(take_edit_since(app, seen));       // taken once
    EXPECT_EQ(edit_since(app, seen), taken->edit);  // the edits themselves stay
  }
}

TEST(TextEdits, TheEditorsOwnEditsKeepNoBytes) {
  App app;
  replace_document(app, "abc");
  const std::uint64_t seen = app.revision;
  splice_document(app, 1, 1, "", SplicedBy::Editor);
  EXPECT_FALSE(app.edits.back().removed_bytes);
  EXPECT_FALSE(take_edit_since(app, seen));
  splice_document(app, 0, 1, "X");
  EXPECT_EQ(take_edit_since(app, seen + 1)->removed, "a");
  EXPECT_FALSE(take_edit_since(app, seen - 1));  // the replacement left none
}

TEST(TextEdits, OnlyTheLatestRevisionsAreKept) {
  App app;
  for (int i = 0; i < 200; ++i) splice_document(app, 0, 0, "ab");
  EXPECT_LE(app.edits.size(), 64u);
  EXPECT_EQ(edit_since(app, app.revision - 1), (TextEdit{0, 0, 2}));
  EXPECT_FALSE(edit_since(app, 1));
  const std::uint64_t oldest = app.edits.front().revision;
  EXPECT_EQ(edit_since(app, oldest - 1)->inserted, 2 * (app.revision - oldest + 1));
}

// A splice is the user's edit; a replacement is a new document's text.
TEST(TextEdits, ASpliceMarksTheDocumentUnsavedAndAReplacementStartsAnew) {
  App app;
  splice_document(app, 0, 0, "typed");
  EXPECT_TRUE(app.dirty);
  EXPECT_FALSE(app.editor_history_reset);
  replace_document(app, "opened");
  EXPECT_EQ(app.document, "opened");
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
