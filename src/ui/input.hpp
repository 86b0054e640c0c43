#pragma once
// This frame's keyboard input as the program sees it: every key press in
// order (so two presses before a frame stay two), and typed characters as
// full code points (the toolkit's own queue is 16-bit and would mangle
// characters above U+FFFF).
#include <cstddef>
#include <vector>

namespace ui {

// GLFW's modifier bits and key codes, so tests need no window.
inline constexpr int kModShift = 0x0001;
inline constexpr int kModCtrl = 0x0002;
inline constexpr int kModAlt = 0x0004;
inline constexpr int kModSuper = 0x0008;

struct KeyPress {
  int key = 0;   // GLFW key code: the key's place on a US keyboard
  int mods = 0;  // kMod* bits
  bool repeat = false;
  // How many of the frame's `chars` were typed before this key, so that a
  // text editor replays keys and characters in the order they came.
  std::size_t chars_before = 0;
  // The GLFW key code of what the user's layout prints on the key (Ctrl+S
  // is the key labelled S, wherever it sits); 0: the same as `key`.
  int label = 0;

  int labelled() const { return label != 0 ? label : key; }
};

// The key code for the character a layout prints on a key (`name`, as
// glfwGetKeyName gives it): a Latin letter, a digit or ASCII punctuation
// names its own key; a key of another script, or none, keeps its US place
// `key`, so shortcuts still work on such layouts.
int label_key(int key, const char* name);

struct FrameInput {
  std::vector<KeyPress> key_presses;
  std::vector<char32_t> chars;

  bool empty() const { return key_presses.empty() && chars.empty(); }
  void clear() {
    key_presses.clear();
    chars.clear();
  }
  // Removes every press of the key labelled `key` with Ctrl held (whatever
  // else is held) and tells how many there were.
  int consume_ctrl_key(int key);
};

}  // namespace ui
