#pragma once
// Hover texts that wait: shown once the pointer has rested on an item for
// the style's tooltip delay. While waiting, a timed repaint is asked for, so
// the text appears without the pointer moving.
#include <string_view>

#include "ui/context.hpp"
#include "ui/response.hpp"

namespace ui {

// Call every frame for the item; nothing happens for an empty text.
void hover_tooltip(Context& ctx, const Response& item, std::string_view text);

// The tooltip box itself, shown now at the pointer.
void show_tooltip(Context& ctx, std::string_view text);

}  // namespace ui
