#pragma once
// The keyboard shortcuts, each the command modifier with one key: the frame
// update runs them in this order, the settings page lists them by `listed`,
// and the toolbar's Bold and Italic buttons wrap as their shortcuts do.
#include <GLFW/glfw3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "labels/labels.hpp"

namespace ondrel {

enum class Command : std::uint8_t { Open, Save, New, OpenSettings, Bold, Italic };

// What a formatting shortcut puts around the selection, and the label of the
// text it wraps when nothing is selected.
struct Wrapping {
  std::string_view before, after;
  std::size_t placeholder = 0;
};

struct Shortcut {
  Command command;
  int key;                // GLFW key code, pressed with Ctrl
  std::string_view keys;  // the key combination as the settings page shows it
  std::size_t meaning;    // label of its line there
  std::size_t listed;     // the place of that line
  Wrapping wrapping{};    // Bold and Italic only
};

inline constexpr std::array<Shortcut, 6> kShortcuts{{
    {Command::Open, GLFW_KEY_O, "Ctrl / Cmd + O", label::kOpenFile, 1},
    {Command::Save, GLFW_KEY_S, "Ctrl / Cmd + S", label::kSaveShortcut, 2},
    {Command::New, GLFW_KEY_N, "Ctrl / Cmd + N", label::kNewDocument, 0},
    {Command::OpenSettings, GLFW_KEY_COMMA, "Ctrl / Cmd + ,", label::kOpenSettings, 5},
    {Command::Bold, GLFW_KEY_B, "Ctrl / Cmd + B", label::kBoldTip, 3, {"**", "**", label::kBold}},
    {Command::Italic, GLFW_KEY_I, "Ctrl / Cmd + I", label::kItalicTip, 4, {"*", "*", label::kItalic}},
}};

// Each command has one row, and each place of the list one shortcut.
static_assert([] {
  for (std::size_t i = 0; i < kShortcuts.size(); ++i) {
    std::size_t commands = 0, places = 0;
    for (const Shortcut& s : kShortcuts) {
      commands += static_cast<std::size_t>(s.command) == i ? 1 : 0;
      places += s.listed == i ? 1 : 0;
    }
    if (commands != 1 || places != 1) return false;
  }
  return true;
}());

constexpr const Shortcut& shortcut_for(Command command) {
  for (const Shortcut& s : kShortcuts) {
    if (s.command == command) return s;
  }
  return kShortcuts[0];  // not reached: every command has its row
}

// The shortcut on the settings page's line `place`.
constexpr const Shortcut& listed_shortcut(std::size_t place) {
  for (const Shortcut& s : kShortcuts) {
    if (s.listed == place) return s;
  }
  return kShortcuts[0];  // not reached for a place of the list
}

}  // namespace ondrel
