#pragma once
// A horizontal slider over a number: a rail filled up to a round handle, and
// the value with its suffix beside it. Dragging the rail or the value
// changes the number in steps, each step a fixed distance; once pressed, the
// arrow keys step it and Home/End take it to its ends.
#include <string_view>

#include "ui/context.hpp"

namespace ui {

struct SliderResponse {
  bool changed = false;     // the value moved in this frame
  bool lost_focus = false;  // the user let go of it, or it lost the keyboard, in this frame
  bool hovered = false;
  bool has_focus = false;  // pressed last: the arrow keys and Home/End step it
};

struct SliderOptions {
  float min = 0;
  float max = 1;
  float step = 0;  // 0: continuous
  std::string_view suffix;
  float rail_width = 120;
  // The largest point size the value's text is drawn at while the value
  // changes (a slider over the size of its own font); 0: the current size.
  // The value's box is as wide as the widest value at that size, so the
  // rail does not move while dragging.
  float largest_text_size = 0;
};

SliderResponse slider(Context& ctx, const char* id, float& value, const SliderOptions& options);

// The value a pointer at `x` on a rail from `left` to `right` stands for.
float slider_value_at(float x, float left, float right, const SliderOptions& options);

}  // namespace ui
