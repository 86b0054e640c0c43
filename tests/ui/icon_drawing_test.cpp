/*
 * Tests the path-data parser and the SVG drawing parser by turning what they return into short
 * text summaries and comparing each summary with one expected string. number, point and summary
 * write subpaths as M/L/C/Z commands, with coordinates rounded to three decimals so that curve
 * constants compare reliably. The path-data cases cover each accepted form of each command, and
 * the drawing cases cover shapes, paint inherited from the root, and sizes taken from width and
 * height or from the viewBox. Refusals are checked by a substring of the error, so only the
 * reason, and the offset where one is given, is pinned.
 */
#include "ui/icon_drawing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace ui {
namespace {

std::string number(double v) {
  char text[32];
  // Values within 5e-4 of zero print as 0.0, so a tiny negative such as -0.0002 becomes "0" rather
  // than "-0.000".
  std::snprintf(text, sizeof text, "%.3f", std::abs(v) < 5e-4 ? 0.0 : v);
  // The zeros are stripped from the right: "10.000" becomes "10.", and the dot then stops the
  // loop, so integer zeros such as the one in "10" are kept.
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  // A value with no fraction loses its dot, so 2.000 prints as "2" and 2.500 prints as "2.5".
  if (s.back() == '.') s.pop_back();
  return s;
}

// Joins the two rounded coordinates with a comma, giving for example "2.239,-5".
std::string point(DrawingPoint p) { return number(p.x) + "," + number(p.y); }

// "M0,0 L1,0 C… Z | M…": every point, curves with their control points.
std::string summary(const std::vector<DrawingSubPath>& subpaths) {
  std::string out;
  for (const DrawingSubPath& path : subpaths) {
    // " | " appears only between subpaths, so a single subpath has no separator and an empty list
    // gives "".
    if (!out.empty()) out += " | ";
    out += "M" + point(path.start);
    for (const DrawingSegment& s : path.segments) {
      // A curve prints both control points before its end point. A line prints only its end point,
      // so a relative command shows up here as absolute coordinates.
      out += s.cubic ? " C" + point(s.c1) + " " + point(s.c2) + " " + point(s.to) : " L" + point(s.to);
    }
    // Z appears only when the subpath was closed. Without a closing command, a path that comes
    // back to its start still ends without Z.
    if (path.closed) out += " Z";
  }
  return out;
}

TEST(PathData, CommandsInEveryFormTheIconsWriteThem) {
  struct Case {
    const char* data;
    const char* expected;
  };
  // The relative commands add to the current point. In "m6 9 6 6 6-6" the first pair moves to 6,9,
  // and the next pairs are lines to 6+6,9+6 = 12,15 and then 12+6,15-6 = 18,9. For the arcs, each
  // quarter turn of radius 5 becomes a cubic curve whose control points lie 2.761 from its ends,
  // about 0.5523 times the radius. A radius of 1 that cannot span 10 is grown to 5.
  const Case cases[] = {
      {"M3 12h18", "M3,12 L21,12"},
      {"m6 9 6 6 6-6", "M6,9 L12,15 L18,9"},  // pairs after a move are lines
      {"M20 6 9 17l-5-5", "M20,6 L9,17 L4,12"},
      {"M1 1V5H3v-2h1z", "M1,1 L1,5 L3,5 L3,3 L4,3 Z"},
      {"M1 1h2zl1 1", "M1,1 L3,1 Z | M1,1 L2,2"},  // after a close, on from its start
      {"M1 1h1M5 5v1", "M1,1 L2,1 | M5,5 L5,6"},
      {"M1 1M2 2h1", "M2,2 L3,2"},  // a lone move draws nothing
      {"M5 5z", "M5,5 L5,5 Z"},      // a point, a dot under round caps
      {"M.5.5l-1-1e0", "M0.5,0.5 L-0.5,-0.5"},
      {"M+1,2 1e1,2E-1", "M1,2 L10,0.2"},
      {"M0 0c1 0 2 1 2 2s1 2 2 2", "M0,0 C1,0 2,1 2,2 C2,3 3,4 4,4"},
      {"M0 0S1 1 2 0", "M0,0 C0,0 1,1 2,0"},  // no curve before: no mirror
      {"M0 0L1 1S2 2 3 3", "M0,0 L1,1 C1,1 2,2 3,3"},
      // A half turn clockwise on screen (y grows down): over the top.
      {"M0 0A5 5 0 0 1 10 0", "M0,0 C0,-2.761 2.239,-5 5,-5 C7.761,-5 10,-2.761 10,0"},
      {"M0 0a5 5 0 0110 0", "M0,0 C0,-2.761 2.239,-5 5,-5 C7.761,-5 10,-2.761 10,0"},  // packed flags
      // Radii too small to reach grow until they do; the other sweep.
      {"M0 0a1 1 0 0 0 10 0", "M0,0 C0,2.761 2.239,5 5,5 C7.761,5 10,2.761 10,0"},
      // Three quarters round the centre (10, 10): the large arc.
      {"M10 0A10 10 0 1 1 0 10",
       "M10,0 C15.523,0 20,4.477 20,10 C20,15.523 15.523,20 10,20 C4.477,20 0,15.523 0,10"},
      {"M0 0a0 5 0 0 1 4 0", "M0,0 L4,0"},  // no radius: a line
      {"M2 2a3 3 0 0 1 0 0h1", "M2,2 L3,2"},  // to where it is: nothing
      {"", ""},
  };
  // Each case must also parse without an error, so the empty data case proves that "" is accepted,
  // not refused with an empty summary.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const PathParse parsed = parse_path_data(c.data);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(summary(parsed.subpaths), c.expected);
  }
}

// The offsets count bytes from 0. In "M0 0Q1 1 2 2" the Q is the fifth byte, so it is at offset 4,
// and in "M1 1Z 2" the stray 2 is at offset 6.
TEST(PathData, AnythingElseIsRefusedWithItsReason) {
  struct Case {
    const char* data;
    const char* error;
  };
  const Case cases[] = {
      {"M0 0Q1 1 2 2", "path command 'Q' not supported at offset 4"},
      {"M0 0T1 1", "path command 'T' not supported"},
      {"L1 1", "path data must start with a move"},
      {"1 1", "path data without a command at offset 0"},
      {"M1", "two numbers expected for 'M' at offset 1"},
      {"M1 1 #", "unexpected character at offset 5"},
      {"M1 1Z 2", "path data without a command at offset 6"},
      {"M1 1a1 1 0 2 0 3 3", "two flags (0 or 1) expected for 'a'"},
      {"M1 1c1 1 2 2", "six numbers expected for 'c'"},
      {"M1 1L1e 2", "two numbers expected for 'L'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const PathParse parsed = parse_path_data(c.data);
    // On a mismatch the whole error is printed, so a changed wording shows up directly.
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

// Views the string's own storage as unsigned bytes without copying it. The view is valid only
// while the string lives, and every string here outlives its parse.
std::span<const unsigned char> bytes_of(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// The root gives fill none, a white stroke of width 2 and round caps and joins. The last circle
// also sets stroke none, so it paints nothing and is dropped from the shapes.
TEST(Drawing, EachShapeOfTheSubsetWithPaintInheritedFromTheRoot) {
  const std::string svg =
      "<!-- licence -->\n"
      "<svg class='icon' xmlns='http://www.w3.org/2000/svg' width='24' height='12' viewBox='1 2 48 24'\n"
      "     fill='none' stroke='#ffffff' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>\n"
      "  <path d='M1 2h3' />\n"
      "  <line x1='1' y1='2' x2='3' y2='4' />\n"
      "  <polyline points='1 1, 2 2 3,1' />\n"
      "  <rect width='4' height='2' x='1' y='1' />\n"
      "  <rect width='10' height='6' rx='2' stroke-width='0.5' />\n"
      "  <circle cx='5' cy='5' r='2' fill='#FFFFFF' />\n"
      "  <circle cx='5' cy='5' r='2' stroke='none' />\n"
      "</svg>\n";
  const DrawingParse parsed = parse_drawing(bytes_of(svg));
  ASSERT_TRUE(parsed.drawing.has_value()) << parsed.error;
  const Drawing& d = *parsed.drawing;
  EXPECT_EQ(d.width, 24);
  EXPECT_EQ(d.height, 12);
  EXPECT_EQ(d.view_x, 1);
  EXPECT_EQ(d.view_y, 2);
  EXPECT_EQ(d.view_width, 48);
  EXPECT_EQ(d.view_height, 24);
  ASSERT_EQ(d.shapes.size(), 6u);  // the last paints nothing
  // Coordinates stay in viewBox units: the path's M1 2 is not scaled by the 24/48 ratio between
  // width and viewBox.
  EXPECT_EQ(summary(d.shapes[0].subpaths), "M1,2 L4,2");
  EXPECT_EQ(summary(d.shapes[1].subpaths), "M1,2 L3,4");
  EXPECT_EQ(summary(d.shapes[2].subpaths), "M1,1 L2,2 L3,1");
  // The rect at x 1, y 1 with width 4 and height 2 runs clockwise through 1,1, 5,1, 5,3 and 1,3,
  // then closes.
  EXPECT_EQ(summary(d.shapes[3].subpaths), "M1,1 L5,1 L5,3 L1,3 Z");
  // Rounded corners: ry follows rx, each corner a quarter curve.
  EXPECT_EQ(summary(d.shapes[4].subpaths),
            "M2,0 L8,0 C9.105,0 10,0.895 10,2 L10,4 C10,5.105 9.105,6 8,6 L2,6 C0.895,6 0,5.105 0,4 "
            "L0,2 C0,0.895 0.895,0 2,0 Z");
  // The circle of radius 2 at 5,5 starts at its rightmost point 7,5 and turns through 5,7 first.
  // It uses four quarter curves with control offsets of 2 × 0.5523 ≈ 1.105.
  EXPECT_EQ(summary(d.shapes[5].subpaths),
            "M7,5 C7,6.105 6.105,7 5,7 C3.895,7 3,6.105 3,5 C3,3.895 3.895,3 5,3 C6.105,3 7,3.895 7,5 Z");
  // All five first shapes inherit fill none and the white stroke from the root.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_FALSE(d.shapes[i].fill);
    EXPECT_TRUE(d.shapes[i].stroke);
  }
  // The width of 2 is inherited, while the rounded rect's own 0.5 overrides it.
  EXPECT_EQ(d.shapes[3].stroke_width, 2);
  EXPECT_EQ(d.shapes[4].stroke_width, 0.5);
  // Upper-case #FFFFFF is accepted as white. Its own fill combines with the inherited stroke.
  EXPECT_TRUE(d.shapes[5].fill);
  EXPECT_TRUE(d.shapes[5].stroke);
}

TEST(Drawing, SizeComesFromWidthAndHeightElseTheViewBox) {
  const auto size = [](const std::string& svg) {
    const DrawingParse parsed = parse_drawing(bytes_of(svg));
    // The lambda returns either the error or the sizes, so refusals and sizes are compared as one
    // string.
    if (!parsed.drawing) return parsed.error;
    const Drawing& d = *parsed.drawing;
    return number(d.width) + "x" + number(d.height) + " view " + number(d.view_x) + "," + number(d.view_y) + " " +
           number(d.view_width) + "x" + number(d.view_height);
  };
  // Without a viewBox, the view is 0,0 at the given width and height.
  EXPECT_EQ(size("<svg width='5' height='3'/>"), "5x3 view 0,0 5x3");
  EXPECT_EQ(size("<svg viewBox='-1 -1 8 4'/>"), "8x4 view -1,-1 8x4");
  // A width without a height is ignored in favour of the viewBox, and commas are accepted between
  // the viewBox numbers.
  EXPECT_EQ(size("<svg width='5' viewBox='0,0,8,4'/>"), "8x4 view 0,0 8x4");
  EXPECT_EQ(size("<svg width='5'/>"), "<svg> has neither a width and height nor a viewBox");
}

TEST(Drawing, AnythingOutsideTheSubsetIsRefusedWithItsReason) {
  // The svg tag is left open, so each case either adds children and closes the tag, or adds one
  // attribute and ends with "/>".
  const std::string head = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4' fill='none' stroke='#ffffff'";
  struct Case {
    std::string svg;
    const char* error;
  };
  const Case cases[] = {
      {head + "><g><path d='M0 0h1'/></g></svg>", "element <g> is not supported"},
      {head + "><text>A</text></svg>", "element <text> is not supported"},
      {head + "><path d='M0 0h1'><title>x</title></path></svg>", "<title> inside a shape is not supported"},
      {head + "><path d='M0 0h1' transform='scale(2)'/></svg>", "attribute transform on <path> is not supported"},
      {head + "><path d='M0 0h1' style='stroke:red'/></svg>", "attribute style on <path> is not supported"},
      {head + "><circle cx='1' cy='1' r='1' x='3'/></svg>", "attribute x on <circle> is not supported"},
      {head + "><path d='M0 0h1' stroke='red'/></svg>", "stroke \"red\" on <path>: only white or none"},
      {head + "><path d='M0 0h1' fill='#000000'/></svg>", "fill \"#000000\" on <path>: only white or none"},
      {head + " stroke-linecap='butt'/>", "stroke-linecap \"butt\": only round"},
      {head + " stroke-linejoin='miter'/>", "stroke-linejoin \"miter\": only round"},
      {head + " stroke-width='2px'/>", "stroke-width \"2px\" on <svg>"},
      {head + " opacity='0.5'/>", "attribute opacity on <svg> is not supported"},
      {head + "><path d='M0 0Q1 1 2 2'/></svg>", "<path d>: path command 'Q' not supported"},
      {head + "><circle cx='1' cy='1'/></svg>", "<circle> without a positive r"},
      {head + "><rect width='2' height='-1'/></svg>", "<rect> without a positive width and height"},
      {head + "><line x1='a'/></svg>", "x1 \"a\" on <line>"},
      {head + "><polyline points='1 2 3'/></svg>", "<polyline points> must be pairs of numbers"},
      {"<svg width='4' height='4'><path d='M0 0h1'/></svg>", "<path> would be filled black"},
      {"<svg width='4' height='4' viewBox='0 0 4'/>", "viewBox \"0 0 4\""},
      {"<svg width='0' height='4'/>", "width \"0\" on <svg>"},
      {"<html/>", "the root element is <html>, not <svg>"},
      {"<svg width='4' height='4'>", "XML: "},
      {"", "XML: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    const DrawingParse parsed = parse_drawing(bytes_of(c.svg));
    // A refusal must also leave no drawing, so a partial result cannot go with an error.
    EXPECT_FALSE(parsed.drawing.has_value());
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

}  // namespace
}  // namespace ui
