#include "ui/input.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(LabelKey, IsTheKeyOfWhatTheLayoutPrints) {
  struct Case {
    int key;           // the US place
    const char* name;  // what the layout prints there
    int expected;
  } cases[] = {
      {GLFW_KEY_O, "o", GLFW_KEY_O},                  // US
      {GLFW_KEY_S, "o", GLFW_KEY_O},                  // Dvorak
      {GLFW_KEY_SEMICOLON, "s", GLFW_KEY_S},          // Dvorak
      {GLFW_KEY_Q, "a", GLFW_KEY_A},                  // AZERTY
      {GLFW_KEY_M, ",", GLFW_KEY_COMMA},              // AZERTY
      {GLFW_KEY_COMMA, ";", GLFW_KEY_SEMICOLON},      // AZERTY
      {GLFW_KEY_B, "B", GLFW_KEY_B},                  // upper case
      {GLFW_KEY_3, "3", GLFW_KEY_3},
      {GLFW_KEY_MINUS, "/", GLFW_KEY_SLASH},
      {GLFW_KEY_S, "\u044b", GLFW_KEY_S},             // Russian: the US place
      {GLFW_KEY_B, "\u03b2", GLFW_KEY_B},             // Greek
      {GLFW_KEY_1, "&", GLFW_KEY_1},                  // no key of its own
      {GLFW_KEY_LEFT_BRACKET, "^", GLFW_KEY_LEFT_BRACKET},
      {GLFW_KEY_APOSTROPHE, "\u00e9", GLFW_KEY_APOSTROPHE},
      {GLFW_KEY_LEFT, nullptr, GLFW_KEY_LEFT},        // not a printable key
      {GLFW_KEY_S, "", GLFW_KEY_S},
      {GLFW_KEY_S, "ab", GLFW_KEY_S},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(label_key(c.key, c.name), c.expected) << c.key << " " << (c.name ? c.name : "(none)");
  }
}

TEST(FrameInput, ConsumingACtrlKeyGoesByItsLabel) {
  FrameInput in;
  in.key_presses = {
      {GLFW_KEY_S, kModCtrl, false, 0, GLFW_KEY_O},  // labelled O
      {GLFW_KEY_O, kModCtrl | kModShift},           // no label: its own place
      {GLFW_KEY_O, 0},                              // without Ctrl
      {GLFW_KEY_S, kModCtrl, false, 0, GLFW_KEY_S},
  };
  EXPECT_EQ(in.consume_ctrl_key(GLFW_KEY_O), 2);
  ASSERT_EQ(in.key_presses.size(), 2u);
  EXPECT_EQ(in.key_presses[0].key, GLFW_KEY_O);
  EXPECT_EQ(in.consume_ctrl_key(GLFW_KEY_S), 1);
  EXPECT_EQ(in.key_presses.size(), 1u);
}

}  // namespace
}  // namespace ui
