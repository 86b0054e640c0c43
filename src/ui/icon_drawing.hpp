#pragma once
// The drawings compiled into the program, read from their SVG text without
// an SVG library: only the subset the icon files use. Root <svg> with width,
// height, viewBox; <path>, <circle>, <rect>, <line> and <polyline>; white or
// no paint, a stroke width, round caps and joins; path commands M L H V C S
// A Z in both cases. Anything else is refused with its reason, so a drawing
// outside the subset fails where it is shown instead of looking wrong.
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ui {

struct DrawingPoint {
  double x = 0;
  double y = 0;
};

// A line to `to`, or a cubic curve through c1 and c2 to it.
struct DrawingSegment {
  bool cubic = false;
  DrawingPoint c1, c2, to;
};

struct DrawingSubPath {
  DrawingPoint start;
  std::vector<DrawingSegment> segments;
  bool closed = false;
};

// One element: filled (non-zero rule), then stroked with round caps and
// joins, in white.
struct DrawingShape {
  std::vector<DrawingSubPath> subpaths;
  bool fill = false;
  bool stroke = false;
  double stroke_width = 1;
};

struct Drawing {
  double width = 0, height = 0;  // its own size in pixels
  double view_x = 0, view_y = 0, view_width = 0, view_height = 0;
  std::vector<DrawingShape> shapes;  // in painting order
};

struct DrawingParse {
  std::optional<Drawing> drawing;
  std::string error;  // why there is none
};

DrawingParse parse_drawing(std::span<const unsigned char> svg);

// Path data ("M3 12h18a2 2 0 0 1-2 2z") as sub-paths; arcs become cubic
// curves. The error names the first thing not understood.
struct PathParse {
  std::vector<DrawingSubPath> subpaths;
  std::string error;
};
PathParse parse_path_data(std::string_view data);

}  // namespace ui
