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
  app.revision = 10;
  EXPECT_FALSE(edit_since(app, 10));  // nothing since
  EXPECT_FALSE(edit_since(app, 9));   // revision 10 left no edit
  app.revision = 11;
  note_edit(app, {0, 0, 2});
  app.revision = 12;
  note_edit(app, {5, 1, 0});
  note_edit(app, {1, 0, 1});  // two edits in one revision
  EXPECT_EQ(edit_since(app, 11), then(TextEdit{5, 1, 0}, TextEdit{1, 0, 1}));
  EXPECT_EQ(edit_since(app, 10), then(then(TextEdit{0, 0, 2}, TextEdit{5, 1, 0}), TextEdit{1, 0, 1}));
  EXPECT_FALSE(edit_since(app, 9));
  app.revision = 13;  // a replacement of the whole text
  EXPECT_FALSE(edit_since(app, 12));
  app.revision = 14;
  note_edit(app, {0, 0, 1});
  EXPECT_EQ(edit_since(app, 13), (TextEdit{0, 0, 1}));
  EXPECT_FALSE(edit_since(app, 12));
}

TEST(TextEdits, OnlyTheLatestRevisionsAreKeptAndEachWhole) {
  App app;
  for (int i = 0; i < 200; ++i) {
    ++app.revision;
    note_edit(app, {0, 0, 1});
    note_edit(app, {0, 0, 1});
  }
  EXPECT_LE(app.edits.size(), 64u);
  EXPECT_EQ(edit_since(app, app.revision - 1), (TextEdit{0, 0, 2}));
  EXPECT_FALSE(edit_since(app, 1));
  const std::uint64_t oldest = app.edits.front().revision;
  EXPECT_EQ(edit_since(app, oldest - 1)->inserted, 2 * (app.revision - oldest + 1));
}

}  // namespace
}  // namespace ondrel
