#pragma once
// Where the editor's column stands in the width the central area has.
namespace ondrel {

inline constexpr float kEditorColumnMax = 880.0f;

struct EditorGeometry {
  float column = 0;  // the column's width
  float margin = 0;  // the space left of it, centring the column
  float space = 0;   // that space rounded to 1/32 point, as drawn
};

EditorGeometry editor_geometry(float available);

}  // namespace ondrel
