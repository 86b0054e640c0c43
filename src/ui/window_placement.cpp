/*
 * Turns a stored window geometry into one the window can open with. usable_geometry bounds the
 * record by kMaxWindowSide alone, with no screens involved. fit_to_screens picks the screen the
 * geometry overlaps most, then shrinks the geometry to that screen and moves it inside. Both
 * functions take the same minimum sizes, and both use hold so that the minimum wins over a smaller
 * bound.
 */
#include "ui/window_placement.hpp"

#include <algorithm>
#include <cstdint>

namespace ui {

namespace {

// Keeps the upper bound when it falls below the lower one: a screen smaller
// than the window's minimum still gets the minimum.
int hold(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// The area the window and the screen share, zero when they only touch or lie apart; for a 100×100
// window at 0,0 and a screen at 50,50 of 200×200, w = min(100, 250) - max(0, 50) = 50, h = 50,
// area 2500.
std::int64_t overlap(const WindowGeometry& g, const ScreenArea& s) {
  const std::int64_t w = std::min<std::int64_t>(g.x + g.width, s.x + s.width) - std::max(g.x, s.x);
  const std::int64_t h = std::min<std::int64_t>(g.y + g.height, s.y + s.height) - std::max(g.y, s.y);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::optional<WindowGeometry> usable_geometry(const std::optional<WindowGeometry>& stored, int min_width,
                                              int min_height) {
  // A record with a zero or negative side gives none rather than being stretched to the minimum.
  if (!stored || stored->width <= 0 || stored->height <= 0) return std::nullopt;
  WindowGeometry g = *stored;
  // The minimum is capped first, so a minimum of 20000 still gives a side of 16384.
  g.width = hold(g.width, std::min(min_width, kMaxWindowSide), kMaxWindowSide);
  g.height = hold(g.height, std::min(min_height, kMaxWindowSide), kMaxWindowSide);
  g.x = std::clamp(g.x, -kMaxWindowSide, kMaxWindowSide);
  g.y = std::clamp(g.y, -kMaxWindowSide, kMaxWindowSide);
  return g;
}

WindowGeometry fit_to_screens(const WindowGeometry& geometry, int min_width, int min_height,
                              std::span<const ScreenArea> screens) {
  // The first screen with positive sides is the pick until another overlaps strictly more; ties
  // keep the earlier screen, and without a position every overlap counts as 0.
  const ScreenArea* best = nullptr;
  std::int64_t best_overlap = 0;
  for (const ScreenArea& s : screens) {
    if (s.width <= 0 || s.height <= 0) continue;
    if (best == nullptr) best = &s;
    if (const std::int64_t o = geometry.has_position ? overlap(geometry, s) : 0; o > best_overlap) {
      best = &s;
      best_overlap = o;
    }
  }
  if (best == nullptr) return geometry;
  WindowGeometry g = geometry;
  g.width = hold(g.width, min_width, best->width);
  g.height = hold(g.height, min_height, best->height);
  if (g.has_position) {
    // When the window is wider than the screen, the upper bound falls below the screen's left edge
    // and hold keeps the left edge; a width of 800 at x 1500 on a screen 1920 wide from 0 moves to
    // x 1120.
    g.x = hold(g.x, best->x, best->x + best->width - g.width);
    g.y = hold(g.y, best->y, best->y + best->height - g.height);
  }
  return g;
}

}  // namespace ui
