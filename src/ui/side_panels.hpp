#pragma once
// Panels along the window's edges and the central area between them. Each
// panel takes its strip from what the earlier panels of the frame left; the
// central panel takes the rest. Side panels keep their width, as the user
// dragged it, in the per-widget memory under their id.
#include <functional>
#include <span>
#include <vector>

#include "ui/context.hpp"
#include "ui/layout.hpp"

namespace ui {

enum class Side { Left, Right };

struct PanelStyle {
  Margin inner;
  ImU32 fill = 0;
};

struct SidePanelOptions {
  const char* id = "";
  Side side = Side::Left;
  float default_width = 200;
  float min_width = 100;
  float max_width = 400;
  bool resizable = true;
  PanelStyle style;
  float fitted_width = -1;  // this frame's width from fit_side_panels; -1: the remembered one
  float most_width = -1;    // the most a drag may give it with the others as drawn; -1: max_width
  // How far past its inner edge its fill seems to run on (into the central
  // area's margin of the same colour): the edge as seen, which the resize
  // grip covers too. Set by fit_side_panels.
  float seen_beyond = 0;
};

// Its height is that of its contents plus the margins.
void begin_top_panel(Context& ctx, const char* id, const PanelStyle& style);
void end_top_panel(Context& ctx);

// True when a drag of its edge changed its width in this frame.
bool begin_side_panel(Context& ctx, const SidePanelOptions& options);
void end_side_panel(Context& ctx);

void begin_central_panel(Context& ctx, const char* id, const PanelStyle& style);
void end_central_panel(Context& ctx);

// The width a side panel has in memory (its default before the first drag).
float side_panel_width(Context& ctx, const SidePanelOptions& options);
void set_side_panel_width(Context& ctx, const SidePanelOptions& options, float width);

// Sets the width each side panel of this frame gets (`fitted_width`) so that
// the central area keeps `central_min` of the free width: each its
// remembered width while they fit; else they give up width in proportion to
// what they hold above their minimums, and when even the minimums do not
// fit, shrink below them in proportion to the minimums. The remembered
// widths stay as they are. Also sets `most_width`: a drag of one edge takes
// only what the central area can spare, the others stay as drawn; and
// `seen_beyond` of the innermost panel of each side, which meets the central
// area whose margin (`central_margin`) shows the panels' fill.
void fit_side_panels(Context& ctx, std::span<SidePanelOptions> panels, float central_min, const Margin& central_margin);

// Draws `panels` (fitted) with their bodies, in order. When a drag changed
// one of them, the others keep the widths they were drawn at, so the store
// holds what is drawn and the next frame's fit leaves them as they are.
void side_panels(Context& ctx, std::span<const SidePanelOptions> panels,
                 const std::function<void(std::size_t)>& body);

// How far either side of a panel's inner edge (from its window's edge to
// the edge as seen) a press grabs it for resizing.
inline constexpr float kResizeReach = 4.0f;

}  // namespace ui
