/*
 * Tests Document's revision log as read through DocumentFollower. Each splice records a TextEdit,
 * and edits_joined merges edits in a row into one that covers them all. replace records no edit,
 * so a follower whose span includes it must take the text whole. catch_up_taking_removed hands
 * back the removed bytes once, while the edits stay in the log. Splices made by the editor keep no
 * removed bytes, and only the most recent edits are kept.
 */
#include "model/document.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "text/changed_middle.hpp"

namespace ondrel {
namespace {

// A fresh follower that claims to have seen `seen`; catch_up then gives the joined edit for every
// later revision, or none when any of them left no edit.
std::optional<TextEdit> edit_since(const Document& document, std::uint64_t seen) {
  DocumentFollower follower;
  follower.saw(seen);
  return follower.catch_up(document).edit;
}

// Like edit_since, but it also takes the removed bytes, which leaves the log without them for
// later callers.
DocumentFollower::Change taken_since(Document& document, std::uint64_t seen) {
  DocumentFollower follower;
  follower.saw(seen);
  return follower.catch_up_taking_removed(document);
}

// The bytes outside the edit are the same before and after, and the edit's
// new bytes make the rest.
void expect_covers(const std::string& before, const std::string& after, const TextEdit& e) {
  // The edit's old span must fit in `before`. For example, "abcd" under the edit {1, 2, 3} must
  // become 4 - 2 + 3 = 5 bytes.
  ASSERT_LE(e.at + e.removed, before.size());
  ASSERT_EQ(before.size() - e.removed + e.inserted, after.size());
  EXPECT_EQ(before.substr(0, e.at), after.substr(0, e.at));
  EXPECT_EQ(before.substr(e.at + e.removed), after.substr(e.at + e.inserted));
}

TEST(Document, EditsInARowMakeOneThatCoversThem) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    // The start is 1 to 40 'a's, and step n inserts copies of 'b' + n, so every step's bytes
    // differ from the start and from each other.
    const std::string start(1 + rng() % 40, 'a');
    std::string text = start;
    std::optional<TextEdit> all;
    for (int step = 0; step < 1 + static_cast<int>(rng() % 5); ++step) {
      // `at` lies in [0, size] and `removed` never runs past the end, so every splice is valid,
      // empty ones included.
      const std::size_t at = rng() % (text.size() + 1);
      const std::size_t removed = rng() % (text.size() - at + 1);
      const std::string inserted(rng() % 6, static_cast<char>('b' + step));
      text.replace(at, removed, inserted);
      const TextEdit e{at, removed, inserted.size()};
      // The earlier edit always goes first in edits_joined, so the first edit seeds the join and
      // each later one is folded in.
      all = all ? edits_joined(*all, e) : e;
    }
    expect_covers(start, text, *all);
    // Deleting one 'a' from a run of 'a's can look, by comparing texts, like a deletion further
    // along. So the changed part may begin after the joined edit, but never before it.
    EXPECT_GE(text::changed_middle(start, text).at, all->at);
  }
}

TEST(Document, AnEditSinceIsKnownOnlyWhenEveryRevisionLeftOne) {
  Document document;
  document.replace("abcdefgh");
  const std::uint64_t r = document.revision();
  EXPECT_FALSE(edit_since(document, r));      // nothing since
  // r - 1 is the revision before the replace, and the replace that made r left no edit.
  EXPECT_FALSE(edit_since(document, r - 1));  // the replacement left no edit
  document.splice(0, 0, "xy");
  document.splice(5, 1, "");
  document.splice(1, 0, "z");
  EXPECT_EQ(document.text(), "xzyabcefgh");
  // Since r + 1 only the last two splices count; the first splice is not joined in.
  EXPECT_EQ(edit_since(document, r + 1), edits_joined(TextEdit{5, 1, 0}, TextEdit{1, 0, 1}));
  EXPECT_EQ(edit_since(document, r),
            edits_joined(edits_joined(TextEdit{0, 0, 2}, TextEdit{5, 1, 0}), TextEdit{1, 0, 1}));
  EXPECT_FALSE(edit_since(document, r - 1));
  document.replace("new");
  // Revisions run r+1 to r+3 for the splices, r+4 for this replace and r+5 for the next splice, so
  // any span that includes r+4 has no edit.
  EXPECT_FALSE(edit_since(document, r + 3));
  document.splice(0, 0, "x");
  EXPECT_EQ(edit_since(document, r + 4), (TextEdit{0, 0, 1}));
  EXPECT_FALSE(edit_since(document, r + 3));
}

// A follower hears of each change once, as an edit or as a text to take whole.
TEST(Document, AFollowerCatchesUpOnceWithEachChange) {
  Document document("abc");
  DocumentFollower follower;
  DocumentFollower::Change change = follower.catch_up(document);
  EXPECT_TRUE(change.any);
  EXPECT_FALSE(change.edit);  // nothing seen before: the text is taken whole
  EXPECT_FALSE(follower.catch_up(document).any);
  document.splice(3, 0, "d");
  change = follower.catch_up(document);
  EXPECT_EQ(change.edit, (TextEdit{3, 0, 1}));
  // After catching up, the follower's seen revision is the document's, so the next catch_up
  // reports nothing until another change.
  EXPECT_EQ(follower.seen(), document.revision());
  document.replace("new");
  change = follower.catch_up(document);
  EXPECT_TRUE(change.any);
  EXPECT_FALSE(change.edit);
}

// The bytes the commands removed come back as the old middle of their edit
// as one, and leave the log with it.
TEST(Document, TakenEditsGiveTheBytesTheyRemoved) {
  std::mt19937 rng(18);
  for (int round = 0; round < 200; ++round) {
    // The "xyz" tail makes the start's bytes differ by position, so a removed range taken from the
    // wrong place shows.
    Document document(std::string(1 + rng() % 40, 'a') + "xyz");
    const std::string start(document.text());
    const std::uint64_t seen = document.revision();
    for (int step = 0; step < 1 + static_cast<int>(rng() % 5); ++step) {
      const std::size_t at = rng() % (document.size() + 1);
      const std::size_t removed = rng() % (document.size() - at + 1);
      document.splice(at, removed, std::string(rng() % 6, static_cast<char>('b' + step)));
    }
    const DocumentFollower::Change taken = taken_since(document, seen);
    ASSERT_TRUE(taken.edit);
    EXPECT_EQ(taken.edit, edit_since(document, seen));
    std::string back(document.text());
    // Writing the removed bytes back over the inserted span must undo every step of the round.
    back.replace(taken.edit->at, taken.edit->inserted, taken.removed);
    EXPECT_EQ(back, start);
    EXPECT_FALSE(taken_since(document, seen).edit);     // taken once
    EXPECT_EQ(edit_since(document, seen), taken.edit);  // the edits themselves stay
  }
}

TEST(Document, TheEditorsOwnEditsKeepNoBytes) {
  Document document;
  document.replace("abc");
  const std::uint64_t seen = document.revision();
  // A splice made by the editor keeps no removed bytes, so taking across it gives no edit at all,
  // not one with empty bytes.
  document.splice(1, 1, "", SplicedBy::Editor);
  EXPECT_FALSE(taken_since(document, seen).edit);
  // This splice keeps its removed "a", and taking from seen + 1 spans this splice alone.
  document.splice(0, 1, "X");
  EXPECT_EQ(taken_since(document, seen + 1).removed, "a");
  EXPECT_FALSE(taken_since(document, seen - 1).edit);  // the replacement left none
}

TEST(Document, OnlyTheLatestRevisionsAreKept) {
  Document document;
  // 200 splices, each inserting "ab" at the front, make more revisions than the log keeps.
  for (int i = 0; i < 200; ++i) document.splice(0, 0, "ab");
  const std::uint64_t now = document.revision();
  EXPECT_EQ(edit_since(document, now - 1), (TextEdit{0, 0, 2}));
  EXPECT_FALSE(edit_since(document, 1));
  std::uint64_t oldest_seen = now - 1;
  while (edit_since(document, oldest_seen - 1)) --oldest_seen;
  EXPECT_GE(oldest_seen, now - 64);  // at most 64 edits kept
  // Every kept splice inserted 2 bytes, so 64 revisions spanned give 128 inserted bytes.
  EXPECT_EQ(edit_since(document, oldest_seen)->inserted, 2 * (now - oldest_seen));
}

}  // namespace
}  // namespace ondrel
