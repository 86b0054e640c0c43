#pragma once
// A strip as wide as the space available that shows content wider than
// itself a slice at a time: scrolled sideways by the horizontal wheel (or
// Shift with the wheel) over it and by a thin bar below it, which shows
// only while the content is wider. Its height is the content's (and the
// bar's), measured as it is drawn.
#include <optional>

#include "ui/context.hpp"

namespace ui {

// The content goes into a top-down region at the strip's left edge, as wide
// as the strip; what it draws past the right edge is clipped.
void begin_sideways_scroll(Context& ctx, ImGuiID id);
void end_sideways_scroll(Context& ctx);

// The offset the strip of that id keeps between frames: nothing while it
// shows its left edge.
std::optional<float> kept_sideways_scroll(Context& ctx, ImGuiID id);

}  // namespace ui
