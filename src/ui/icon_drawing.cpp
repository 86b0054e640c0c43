/*
 * Parses a small subset of SVG into a Drawing of shapes, each a list of subpaths built only of
 * lines and cubic curves. parse_drawing hands the bytes to expat, whose element callbacks drive a
 * Reader: the root <svg> sets the size, the view box and a style every shape starts from, and each
 * child element becomes subpaths through a PathBuilder, either from its path data
 * (parse_path_data, reading with Scanner) or from its geometry attributes. Arcs, circles and
 * rounded corners are all turned into cubic curves by arc_to and append_arc. The first error stops
 * the parser and is the only message returned.
 */
#include "ui/icon_drawing.hpp"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

namespace ui {

namespace {

constexpr double kPi = std::numbers::pi;

// Only these four count as space; any other character, a form feed say, is left for the caller to
// reject.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Numbers, flags and separators of path data and number lists.
class Scanner {
 public:
  // Holds a view of the text, so the text must outlive the scanner.
  explicit Scanner(std::string_view text) : text_(text) {}

  // Commas and spaces are treated alike, so "1,,2" reads as two numbers.
  void skip_separators() {
    while (at_ < text_.size() && (is_space(text_[at_]) || text_[at_] == ',')) ++at_;
  }
  // Stops at a comma, which whole_number relies on to reject a leading one.
  void skip_spaces() {
    while (at_ < text_.size() && is_space(text_[at_])) ++at_;
  }
  bool done() const { return at_ >= text_.size(); }
  // Gives '\0' at the end, so the digit and sign tests fail there without their own bounds check.
  char peek() const { return done() ? '\0' : text_[at_]; }
  std::size_t offset() const { return at_; }
  void advance() { ++at_; }

  // True when a number starts here (after separators).
  bool number_ahead() {
    skip_separators();
    const char c = peek();
    // A sign or point alone counts, so number() can still fail here, as on "-x"; the caller then
    // reports an error rather than stopping quietly.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  }

  // [sign] digits [. digits] | [sign] . digits, then [e [sign] digits]. A
  // number ends where the grammar ends, so "1.5.5" is 1.5 and .5.
  std::optional<double> number() {
    skip_separators();
    // Every failure rewinds to here, so offset() points at the start of the bad number in error
    // messages.
    const std::size_t begin = at_;
    if (peek() == '-' || peek() == '+') ++at_;
    // Counts digits on both sides of the point: "5." and ".5" pass, while "." or "-" alone fail.
    std::size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_, ++digits;
    if (peek() == '.') {
      ++at_;
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_, ++digits;
    }
    if (digits == 0) {
      at_ = begin;
      return std::nullopt;
    }
    // An "e" without digits after it fails the whole number instead of ending it before the "e":
    // "1e" and "1e+" give nothing.
    if (peek() == 'e' || peek() == 'E') {
      std::size_t after = at_ + 1;
      if (after < text_.size() && (text_[after] == '-' || text_[after] == '+')) ++after;
      if (after >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[after]))) {
        at_ = begin;
        return std::nullopt;
      }
      at_ = after;
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
    }
    // from_chars reads the C way whatever the locale says; it takes no '+'.
    const char* first = text_.data() + begin + (text_[begin] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(first, text_.data() + at_, value);
    // An out-of-range value such as "1e400" makes from_chars report an error, and the number is
    // rejected.
    if (error != std::errc() || end != text_.data() + at_ || !std::isfinite(value)) {
      at_ = begin;
      return std::nullopt;
    }
    return value;
  }

  // An arc's flag: one character, "0" or "1", with nothing needed after it.
  std::optional<bool> flag() {
    skip_separators();
    // One character is taken, so "10" reads as two flags, and "115 5" as flags 1 and 1, then the
    // number 5.
    if (peek() == '0' || peek() == '1') {
      const bool value = peek() == '1';
      ++at_;
      return value;
    }
    return std::nullopt;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Collects subpaths: current_ is the one in progress while open_ is set, point_ is the current
// point that relative coordinates start from, restart_ is where drawing resumes after a close, and
// last_control_ is what a following S mirrors.
class PathBuilder {
 public:
  void move_to(DrawingPoint p) {
    // A move always ends the previous subpath first.
    finish();
    current_ = DrawingSubPath{p, {}, false};
    open_ = true;
    point_ = p;
    // Cleared so that an S right after a move takes the current point as its first control point.
    last_control_.reset();
  }
  void line_to(DrawingPoint p) {
    // A line or curve after a close, with no move between, opens a new subpath at the closed one's
    // start.
    begin_if_closed();
    current_.segments.push_back({false, {}, {}, p});
    point_ = p;
    last_control_.reset();
  }
  void cubic_to(DrawingPoint c1, DrawingPoint c2, DrawingPoint p) {
    begin_if_closed();
    current_.segments.push_back({true, c1, c2, p});
    point_ = p;
    last_control_ = c2;
  }
  // S: the first control point mirrors the previous curve's second one.
  void smooth_cubic_to(DrawingPoint c2, DrawingPoint p) {
    DrawingPoint c1 = point_;
    // For example, current point (10,10) and last control (8,6) give a first control point of
    // (12,14).
    if (last_control_) c1 = {2 * point_.x - last_control_->x, 2 * point_.y - last_control_->y};
    cubic_to(c1, c2, p);
  }
  void arc_to(double rx, double ry, double angle, bool large, bool sweep, DrawingPoint p);
  void close() {
    if (!open_) return;
    // "M x y Z" is a point: round caps make it a dot.
    if (current_.segments.empty()) current_.segments.push_back({false, {}, {}, current_.start});
    current_.closed = true;
    const DrawingPoint start = current_.start;
    // Pushes the closed subpath; point_ is then reset because finish() leaves the builder with no
    // open subpath.
    finish();
    // What follows a close without a move starts again from here.
    point_ = start;
    restart_ = start;
    last_control_.reset();
  }
  DrawingPoint point() const { return point_; }

  std::vector<DrawingSubPath> take() {
    // An unclosed subpath at the end is kept, as long as it has a segment.
    finish();
    return std::move(subpaths_);
  }

 private:
  void begin_if_closed() {
    if (!open_) {
      current_ = DrawingSubPath{restart_, {}, false};
      open_ = true;
    }
  }
  void finish() {
    // A lone move draws nothing, not even a cap.
    if (open_ && !current_.segments.empty()) subpaths_.push_back(std::move(current_));
    current_ = {};
    open_ = false;
  }

  std::vector<DrawingSubPath> subpaths_;
  DrawingSubPath current_;
  bool open_ = false;
  DrawingPoint point_;
  DrawingPoint restart_;
  std::optional<DrawingPoint> last_control_;
};

// An elliptical arc from its centre: `sweep_angle` radians from `start_angle`,
// in pieces of at most a quarter turn, each one cubic curve.
void append_arc(PathBuilder& path, double cx, double cy, double rx, double ry, double rotation, double start_angle,
                double sweep_angle, DrawingPoint end) {
  // at(t) is the rotated ellipse's point at parameter t and tangent(t) its derivative, which sets
  // the direction of each curve's control points.
  const double cos_r = std::cos(rotation), sin_r = std::sin(rotation);
  const auto at = [&](double t) {
    return DrawingPoint{cx + rx * std::cos(t) * cos_r - ry * std::sin(t) * sin_r,
                        cy + rx * std::cos(t) * sin_r + ry * std::sin(t) * cos_r};
  };
  const auto tangent = [&](double t) {
    return DrawingPoint{-rx * std::sin(t) * cos_r - ry * std::cos(t) * sin_r,
                        -rx * std::sin(t) * sin_r + ry * std::cos(t) * cos_r};
  };
  // A full turn gives 4 pieces; the 1e-9 keeps an exact quarter turn, or one a rounding error
  // above it, at one piece, and a zero sweep still yields one.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep_angle) / (kPi / 2) - 1e-9)));
  const double step = sweep_angle / pieces;
  // Handle length along the tangent for a cubic close to the arc: a quarter turn gives tan(pi/8)
  // times 4/3, about 0.5523.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double t = start_angle;
  for (int i = 0; i < pieces; ++i) {
    const double next = t + step;
    const DrawingPoint p0 = at(t), d0 = tangent(t), d1 = tangent(next);
    // The last piece ends exactly at `end`, so rounding in sin and cos cannot leave a gap, and a
    // circle closes exactly at its start.
    const DrawingPoint p1 = i + 1 == pieces ? end : at(next);
    path.cubic_to({p0.x + k * d0.x, p0.y + k * d0.y}, {p1.x - k * d1.x, p1.y - k * d1.y}, p1);
    t = next;
  }
}

// Signed angle from u to v, in (-pi, pi], from the atan2 of their cross and dot products.
double vector_angle(double ux, double uy, double vx, double vy) {
  return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// The endpoint form of an SVG arc turned into its centre form, radii grown
// when they cannot reach, as SVG prescribes.
void PathBuilder::arc_to(double rx, double ry, double angle, bool large, bool sweep, DrawingPoint p) {
  const DrawingPoint from = point_;
  // Equal end points draw no arc at all.
  if (from.x == p.x && from.y == p.y) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  // A zero radius draws a straight line to the end point.
  if (rx == 0 || ry == 0) {
    line_to(p);
    return;
  }
  const double rotation = std::fmod(angle, 360.0) * kPi / 180;
  const double cos_r = std::cos(rotation), sin_r = std::sin(rotation);
  // (x1, y1) is half the chord, rotated into the ellipse's own axes.
  const double hx = (from.x - p.x) / 2, hy = (from.y - p.y) / 2;
  const double x1 = cos_r * hx + sin_r * hy;
  const double y1 = -sin_r * hx + cos_r * hy;
  // A reach above 1 means the radii cannot span the chord; scaling both by its root makes them
  // just fit. From (0,0) to (10,0) with radii 2: x1 = -5, reach = 6.25, both radii become 5.
  const double reach = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (reach > 1) {
    rx *= std::sqrt(reach);
    ry *= std::sqrt(reach);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // After the scaling num can come out a rounding error below zero; the max keeps the root real,
  // and a zero den gives a centre at the chord's midpoint.
  double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
  // Of the two possible centres, the flags pick one by the sign.
  if (large == sweep) coef = -coef;
  const double cx1 = coef * rx * y1 / ry;
  const double cy1 = -coef * ry * x1 / rx;
  const double cx = cos_r * cx1 - sin_r * cy1 + (from.x + p.x) / 2;
  const double cy = sin_r * cx1 + cos_r * cy1 + (from.y + p.y) / 2;
  // u and v point from the centre to the start and the end, on the unit circle.
  const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
  const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
  const double start_angle = vector_angle(1, 0, ux, uy);
  double sweep_angle = vector_angle(ux, uy, vx, vy);
  // The sweep flag fixes the direction: a positive angle when it is 1, a negative one when it is
  // 0, a full turn added or taken away as needed.
  if (!sweep && sweep_angle > 0) sweep_angle -= 2 * kPi;
  if (sweep && sweep_angle < 0) sweep_angle += 2 * kPi;
  append_arc(*this, cx, cy, rx, ry, rotation, start_angle, sweep_angle, p);
}

std::string at_offset(const std::string& what, std::size_t offset) {
  return what + " at offset " + std::to_string(offset);
}

}  // namespace

// Reads commands in order; each letter takes one or more sets of arguments, and numbers with no
// letter in front of them repeat the last one.
PathParse parse_path_data(std::string_view data) {
  PathParse out;
  Scanner scan(data);
  PathBuilder path;
  char command = '\0';
  bool first = true;
  std::vector<double> args;
  for (;;) {
    scan.skip_separators();
    if (scan.done()) break;
    const char c = scan.peek();
    // Letters outside the list, such as Q or T, are rejected with their offset.
    if (std::isalpha(static_cast<unsigned char>(c))) {
      if (std::string_view("MmLlHhVvCcSsAaZz").find(c) == std::string_view::npos) {
        out.error = at_offset(std::string("path command '") + c + "' not supported", scan.offset());
        return out;
      }
      command = c;
      scan.advance();
    } else if (command == '\0' || command == 'Z' || command == 'z') {
      out.error = at_offset("path data without a command", scan.offset());
      return out;
    }
    if (first && command != 'M' && command != 'm') {
      out.error = "path data must start with a move";
      return out;
    }
    first = false;
    const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
    // Z takes no arguments; the loop goes straight back to read a letter, so numbers after it
    // fail.
    if (upper == 'Z') {
      path.close();
      continue;
    }
    // One set of arguments; a command letter is followed by one or more.
    const std::size_t at = scan.offset();
    const auto fail = [&](const char* what) {
      out.error = at_offset(std::string(what) + " for '" + command + "'", at);
      return out;
    };
    // Read once per set, so every relative coordinate in it counts from the point before the
    // command: at (10,10), "l 5 -5" goes to (15,5).
    const DrawingPoint p = path.point();
    const auto point = [&](double x, double y) { return relative ? DrawingPoint{p.x + x, p.y + y} : DrawingPoint{x, y}; };
    const auto numbers = [&](int count) {
      args.clear();
      for (int i = 0; i < count; ++i) {
        const auto n = scan.number();
        if (!n) return false;
        args.push_back(*n);
      }
      return true;
    };
    switch (upper) {
      case 'M':
        if (!numbers(2)) return fail("two numbers expected");
        path.move_to(point(args[0], args[1]));
        // Further pairs after a move are lines.
        command = relative ? 'l' : 'L';
        break;
      case 'L':
        if (!numbers(2)) return fail("two numbers expected");
        path.line_to(point(args[0], args[1]));
        break;
      case 'H':
        if (!numbers(1)) return fail("a number expected");
        // H keeps the current y, and V below keeps the current x.
        path.line_to({relative ? p.x + args[0] : args[0], p.y});
        break;
      case 'V':
        if (!numbers(1)) return fail("a number expected");
        path.line_to({p.x, relative ? p.y + args[0] : args[0]});
        break;
      case 'C':
        if (!numbers(6)) return fail("six numbers expected");
        path.cubic_to(point(args[0], args[1]), point(args[2], args[3]), point(args[4], args[5]));
        break;
      case 'S':
        if (!numbers(4)) return fail("four numbers expected");
        path.smooth_cubic_to(point(args[0], args[1]), point(args[2], args[3]));
        break;
      case 'A': {
        if (!numbers(3)) return fail("radii and a rotation expected");
        const double rx = args[0], ry = args[1], rotation = args[2];
        const auto large = scan.flag();
        // The sweep flag is only read when the large-arc flag was there.
        const auto sweep = large ? scan.flag() : std::nullopt;
        if (!sweep) return fail("two flags (0 or 1) expected");
        if (!numbers(2)) return fail("an end point expected");
        path.arc_to(rx, ry, rotation, *large, *sweep, point(args[0], args[1]));
        break;
      }
      default: break;
    }
    // A number right after the arguments repeats the command.
    if (!scan.number_ahead()) {
      // Otherwise only a letter or the end may follow, so text such as "L1 1 )" fails here.
      scan.skip_separators();
      if (!scan.done() && !std::isalpha(static_cast<unsigned char>(scan.peek()))) {
        out.error = at_offset("unexpected character", scan.offset());
        return out;
      }
    }
  }
  // Finishes the last subpath and hands all of them over.
  out.subpaths = path.take();
  return out;
}

namespace {

// Black only ever comes from the initial fill; paint() gives only None or White.
enum class Paint { None, White, Black };

// The root's style_ is copied into each shape, which may then override it for itself.
struct Style {
  Paint fill = Paint::Black;  // SVG's initial values
  Paint stroke = Paint::None;
  double stroke_width = 1;
};

// The text must be one number, with spaces allowed around it: " 3 " gives 3, while "3 4", "24px"
// and ",3" give nothing.
std::optional<double> whole_number(std::string_view text) {
  Scanner scan(text);
  scan.skip_spaces();
  if (scan.peek() == ',') return std::nullopt;
  const auto value = scan.number();
  scan.skip_spaces();
  if (!value || !scan.done()) return std::nullopt;
  return value;
}

// Numbers split by commas or spaces; empty text gives an empty list, and anything left over that
// is not a number fails the whole list.
std::optional<std::vector<double>> number_list(std::string_view text) {
  Scanner scan(text);
  std::vector<double> values;
  while (scan.number_ahead()) {
    const auto value = scan.number();
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  scan.skip_separators();
  if (!scan.done()) return std::nullopt;
  return values;
}

// Case is ignored, but only "none" and "#ffffff" are accepted; "white" and "#fff" give nothing.
std::optional<Paint> paint(std::string_view value) {
  std::string lower(value);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "none") return Paint::None;
  if (lower == "#ffffff") return Paint::White;
  return std::nullopt;
}

// Keeps the state of one expat parse: depth_ counts open elements, so depth 1 is the root and
// depth 2 a shape, and error_ holds the first failure.
class Reader {
 public:
  explicit Reader(XML_Parser parser) : parser_(parser) {}

  void start(std::string_view name, const XML_Char** attributes) {
    // Once an error is held, nothing more is read.
    if (!error_.empty()) return;
    ++depth_;
    if (depth_ == 1) {
      if (name != "svg") return fail("the root element is <" + std::string(name) + ">, not <svg>");
      root(attributes);
      return;
    }
    if (depth_ > 2) return fail("<" + std::string(name) + "> inside a shape is not supported");
    shape(name, attributes);
  }
  void end() { --depth_; }

  DrawingParse result() {
    DrawingParse out;
    // An empty or root-less document ends here.
    if (error_.empty() && !have_root_) error_ = "no <svg> element";
    if (!error_.empty()) {
      out.error = error_;
      return out;
    }
    out.drawing = std::move(drawing_);
    return out;
  }
  void fail(std::string error) {
    if (error_.empty()) error_ = std::move(error);
    // Stopping expat makes XML_Parse return an error, which parse_drawing then sees has already
    // been explained here.
    XML_StopParser(parser_, XML_FALSE);
  }
  bool failed() const { return !error_.empty(); }

 private:
  // Fill, stroke and their details: on the root for every shape, or on one.
  bool presentation(std::string_view key, std::string_view value, Style& style, const std::string& element) {
    // Returns true for a presentation key even when its value failed, so the caller does not
    // report it a second time as unsupported.
    if (key == "fill" || key == "stroke") {
      const auto p = paint(value);
      if (!p) {
        fail(std::string(key) + " \"" + std::string(value) + "\" on <" + element + ">: only white or none");
      } else {
        (key == "fill" ? style.fill : style.stroke) = *p;
      }
      return true;
    }
    if (key == "stroke-width") {
      const auto width = whole_number(value);
      if (!width || *width < 0) {
        fail("stroke-width \"" + std::string(value) + "\" on <" + element + ">");
      } else {
        style.stroke_width = *width;
      }
      return true;
    }
    if (key == "stroke-linecap" || key == "stroke-linejoin") {
      // Only round is accepted, and it is not stored: every stroke is drawn that way.
      if (value != "round") fail(std::string(key) + " \"" + std::string(value) + "\": only round");
      return true;
    }
    return false;
  }

  void root(const XML_Char** attributes) {
    have_root_ = true;
    std::optional<double> width, height;
    std::optional<std::vector<double>> view_box;
    for (const XML_Char** a = attributes; *a != nullptr && !failed(); a += 2) {
      const std::string_view key = a[0], value = a[1];
      // These two are accepted and ignored.
      if (key == "xmlns" || key == "class") continue;
      if (presentation(key, value, style_, "svg")) continue;
      if (key == "width" || key == "height") {
        const auto n = whole_number(value);
        if (!n || *n <= 0) return fail(std::string(key) + " \"" + std::string(value) + "\" on <svg>");
        (key == "width" ? width : height) = n;
      } else if (key == "viewBox") {
        view_box = number_list(value);
        if (!view_box || view_box->size() != 4 || (*view_box)[2] <= 0 || (*view_box)[3] <= 0) {
          return fail("viewBox \"" + std::string(value) + "\"");
        }
      } else {
        return fail("attribute " + std::string(key) + " on <svg> is not supported");
      }
    }
    if (failed()) return;
    // Its width and height, else its view box, as the SVG library reports a size.
    if (width && height) {
      drawing_.width = *width;
      drawing_.height = *height;
    } else if (view_box) {
      drawing_.width = (*view_box)[2];
      drawing_.height = (*view_box)[3];
    } else {
      return fail("<svg> has neither a width and height nor a viewBox");
    }
    if (view_box) {
      drawing_.view_x = (*view_box)[0];
      drawing_.view_y = (*view_box)[1];
      drawing_.view_width = (*view_box)[2];
      drawing_.view_height = (*view_box)[3];
    } else {
      // Without a viewBox, the view is as large as the drawing.
      drawing_.view_width = drawing_.width;
      drawing_.view_height = drawing_.height;
    }
  }

  void shape(std::string_view name, const XML_Char** attributes) {
    const std::string element(name);
    static constexpr std::string_view kShapes[] = {"path", "circle", "rect", "line", "polyline"};
    if (std::find(std::begin(kShapes), std::end(kShapes), name) == std::end(kShapes)) {
      return fail("element <" + element + "> is not supported");
    }
    Style style = style_;
    // Geometry attributes of each kind of shape, by name.
    static constexpr std::string_view kGeometry[][6] = {
        {"d"}, {"cx", "cy", "r"}, {"x", "y", "width", "height", "rx", "ry"}, {"x1", "y1", "x2", "y2"}, {"points"}};
    const std::size_t kind = static_cast<std::size_t>(std::find(std::begin(kShapes), std::end(kShapes), name) - kShapes);
    std::vector<std::pair<std::string_view, std::string_view>> geometry;
    for (const XML_Char** a = attributes; *a != nullptr && !failed(); a += 2) {
      const std::string_view key = a[0], value = a[1];
      if (presentation(key, value, style, element)) continue;
      const auto& known = kGeometry[kind];
      // The empty check keeps an empty key from matching a row's padding.
      if (std::find(std::begin(known), std::end(known), key) == std::end(known) || key.empty()) {
        return fail("attribute " + std::string(key) + " on <" + element + "> is not supported");
      }
      geometry.emplace_back(key, value);
    }
    if (failed()) return;
    const auto text = [&](std::string_view key) -> std::optional<std::string_view> {
      for (const auto& [k, v] : geometry) {
        if (k == key) return v;
      }
      return std::nullopt;
    };
    bool bad = false;
    // A missing coordinate is 0; one that is there must be a number.
    const auto length = [&](std::string_view key) -> std::optional<double> {
      const auto v = text(key);
      if (!v) return std::nullopt;
      const auto n = whole_number(*v);
      if (!n) {
        bad = true;
        fail(std::string(key) + " \"" + std::string(*v) + "\" on <" + element + ">");
      }
      return n;
    };
    PathBuilder path;
    std::vector<DrawingSubPath> subpaths;
    if (name == "path") {
      PathParse parsed = parse_path_data(text("d").value_or(""));
      if (!parsed.error.empty()) return fail("<path d>: " + parsed.error);
      subpaths = std::move(parsed.subpaths);
    } else if (name == "circle") {
      const double cx = length("cx").value_or(0), cy = length("cy").value_or(0);
      const auto r = length("r");
      // A coordinate that was given but is not a number has already failed.
      if (bad) return;
      if (!r || *r <= 0) return fail("<circle> without a positive r");
      // Starts at the rightmost point and sweeps a full turn, which append_arc splits into four
      // quarter curves ending back at the start.
      path.move_to({cx + *r, cy});
      append_arc(path, cx, cy, *r, *r, 0, 0, 2 * kPi, {cx + *r, cy});
      path.close();
    } else if (name == "rect") {
      const double x = length("x").value_or(0), y = length("y").value_or(0);
      const auto w = length("width"), h = length("height");
      auto rx = length("rx"), ry = length("ry");
      if (bad) return;
      if (!w || !h || *w <= 0 || *h <= 0) return fail("<rect> without a positive width and height");
      // A single radius serves for both; each is clamped to half its side, so width 10 with rx 8
      // gives 5.
      if (!rx) rx = ry;
      if (!ry) ry = rx;
      const double rw = std::clamp(rx.value_or(0), 0.0, *w / 2), rh = std::clamp(ry.value_or(0), 0.0, *h / 2);
      // With either radius zero the corners are square.
      if (rw == 0 || rh == 0) {
        path.move_to({x, y});
        path.line_to({x + *w, y});
        path.line_to({x + *w, y + *h});
        path.line_to({x, y + *h});
      } else {
        // The outline runs clockwise, starting just past the top-left corner, with an arc for each
        // corner.
        path.move_to({x + rw, y});
        path.line_to({x + *w - rw, y});
        path.arc_to(rw, rh, 0, false, true, {x + *w, y + rh});
        path.line_to({x + *w, y + *h - rh});
        path.arc_to(rw, rh, 0, false, true, {x + *w - rw, y + *h});
        path.line_to({x + rw, y + *h});
        path.arc_to(rw, rh, 0, false, true, {x, y + *h - rh});
        path.line_to({x, y + rh});
        path.arc_to(rw, rh, 0, false, true, {x + rw, y});
      }
      path.close();
    } else if (name == "line") {
      const double x1 = length("x1").value_or(0), y1 = length("y1").value_or(0);
      const double x2 = length("x2").value_or(0), y2 = length("y2").value_or(0);
      if (bad) return;
      path.move_to({x1, y1});
      path.line_to({x2, y2});
    } else {
      // One pair of points is only a move, which draws nothing; an odd count fails.
      const auto points = number_list(text("points").value_or(""));
      if (!points || points->size() % 2 != 0) return fail("<polyline points> must be pairs of numbers");
      for (std::size_t i = 0; i < points->size(); i += 2) {
        const DrawingPoint p{(*points)[i], (*points)[i + 1]};
        if (i == 0) {
          path.move_to(p);
        } else {
          path.line_to(p);
        }
      }
    }
    // Path elements already have their subpaths from parse_path_data.
    if (name != "path") subpaths = path.take();
    const bool fill = style.fill != Paint::None, stroke = style.stroke != Paint::None;
    // Since the initial fill is black, every shape must set fill, on itself or on the root, even
    // when it is only stroked.
    if (style.fill == Paint::Black) return fail("<" + element + "> would be filled black: only white or none");
    // A shape with neither fill nor stroke adds nothing.
    if (!fill && !stroke) return;
    drawing_.shapes.push_back(DrawingShape{std::move(subpaths), fill, stroke, style.stroke_width});
  }

  XML_Parser parser_;
  int depth_ = 0;
  bool have_root_ = false;
  Style style_;
  Drawing drawing_;
  std::string error_;
};

}  // namespace

DrawingParse parse_drawing(std::span<const unsigned char> svg) {
  // XML_Parse takes the length as an int.
  if (svg.size() > static_cast<std::size_t>(INT32_MAX)) return {std::nullopt, "too large"};
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) return {std::nullopt, "out of memory"};
  Reader reader(parser);
  // The callbacks below reach the Reader through this pointer, so it must outlive the parse.
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(
      parser,
      [](void* user, const XML_Char* name, const XML_Char** attributes) {
        static_cast<Reader*>(user)->start(name, attributes);
      },
      [](void* user, const XML_Char*) { static_cast<Reader*>(user)->end(); });
  const XML_Status status =
      XML_Parse(parser, reinterpret_cast<const char*>(svg.data()), static_cast<int>(svg.size()), XML_TRUE);
  // A stop by the Reader keeps its own message; otherwise expat's error and its line are reported.
  if (status != XML_STATUS_OK && !reader.failed()) {
    reader.fail("XML: " + std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser)));
  }
  XML_ParserFree(parser);
  return reader.result();
}

}  // namespace ui
