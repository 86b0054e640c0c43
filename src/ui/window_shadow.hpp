#pragma once
// The toolkit's windows have no shadow of their own. The panels below a
// floating window cover the whole display, so a shadow on the background
// list would never show; it is painted from a window of its own that stays
// directly behind the shadowed one in the display order.
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/toolkit_style.hpp"

namespace ui {

// Call after `window`'s End, every frame it shows: paints `shadow` around
// its rectangle of this frame (the title bar alone when it is collapsed).
void paint_window_shadow(ImGuiWindow* window, const Shadow& shadow, float rounding);

}  // namespace ui
