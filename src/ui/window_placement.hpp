#pragma once
// Where the window opens, from the geometry the store kept. The record may
// come from a run on other screens, or be damaged or written by hand: it
// must still give a window the toolkit can make and the user can reach.
#include <optional>
#include <span>

#include "ui/store.hpp"

namespace ui {

// The largest window side the shell makes: OpenGL's viewport takes at least
// this much everywhere, and the window system's coordinates (16 bits under
// X) stay well clear of their end.
inline constexpr int kMaxWindowSide = 16384;

// The part of a screen windows may take (without panels and docks).
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// The stored geometry held to what the toolkit can make: each side between
// the minimum and kMaxWindowSide, the position within as much again on
// either side of the origin. None when there is no record.
std::optional<WindowGeometry> usable_geometry(const std::optional<WindowGeometry>& stored, int min_width,
                                              int min_height);

// `geometry` held to the screens: no larger than the area of the screen it
// overlaps most (the first screen when it overlaps none, though never below
// the minimum), and moved inside that area where it reaches out of it.
// Unchanged when no screen is known.
WindowGeometry fit_to_screens(const WindowGeometry& geometry, int min_width, int min_height,
                              std::span<const ScreenArea> screens);

}  // namespace ui
