#include "panels/editor_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace ondrel {

EditorGeometry editor_geometry(float available) {
  EditorGeometry g;
  g.column = std::max(0.0f, std::min(available, kEditorColumnMax));
  g.margin = std::max(0.0f, (available - g.column) * 0.5f);
  // std::round takes halves away from zero.
  g.space = std::round(g.margin * 32.0f) / 32.0f;
  return g;
}

}  // namespace ondrel
