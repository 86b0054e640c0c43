/*
 * Tests PackedText, which keeps a byte string and gives it back through view, size and empty. The
 * text must survive copies, moves, assignment between texts of different lengths and
 * self-assignment, and two PackedTexts must compare by their bytes.
 */
#include "model/packed_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ondrel {
namespace {

// Either side of what is kept inside, empty, and multi-byte text.
const std::vector<std::string> kTexts = {
    "",
    "a",
    std::string(14, 'x'),
    std::string(15, 'y'),
    std::string(16, 'z'),
    "Section heading with code",
    "中文标题 with 😀",
    std::string(100000, 'q'),
};

TEST(PackedText, KeepsEveryTextAsGiven) {
  for (const std::string& text : kTexts) {
    const PackedText packed(text);
    EXPECT_EQ(packed.view(), text);
    EXPECT_EQ(packed.size(), text.size());
    EXPECT_EQ(packed.empty(), text.empty());
  }
}

TEST(PackedText, CopiesAndMovesKeepTheText) {
  for (const std::string& text : kTexts) {
    PackedText packed(text);
    PackedText copy(packed);
    EXPECT_EQ(copy, packed);
    PackedText moved(std::move(copy));
    EXPECT_EQ(moved.view(), text);
    // Assigned over texts of both kinds, and onto itself.
    PackedText assigned("short");
    // A 5-byte text is assigned each length in kTexts, up to 100000 bytes.
    assigned = packed;
    EXPECT_EQ(assigned.view(), text);
    assigned = PackedText(std::string(40, 'l'));
    EXPECT_EQ(assigned.view(), std::string(40, 'l'));
    assigned = std::move(moved);
    EXPECT_EQ(assigned.view(), text);
    const PackedText& same = assigned;
    // Assigning through a const reference to the same object tests self-assignment.
    assigned = same;
    EXPECT_EQ(assigned.view(), text);
  }
}

TEST(PackedText, ComparesByTheText) {
  EXPECT_EQ(PackedText("abc"), PackedText(std::string("abc")));
  EXPECT_NE(PackedText("abc"), PackedText("abd"));
  // These texts differ only in length, at two of the sizes kTexts probes.
  EXPECT_NE(PackedText(std::string(15, 'a')), PackedText(std::string(16, 'a')));
  // An empty text must differ from a single zero byte, so comparison goes by size, not by a
  // terminating zero.
  EXPECT_NE(PackedText(""), PackedText(std::string_view("\0", 1)));
  EXPECT_EQ(PackedText(std::string(20, 'a')), PackedText(std::string(20, 'a')));
}

}  // namespace
}  // namespace ondrel
