#include "ui/icon_raster.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ui {

namespace {

// Where the drawing's units land in the raster: its own box fitted into the
// raster, then its view box fitted into that box, both centred.
struct Placement {
  double scale = 1, dx = 0, dy = 0;

  FT_Vector at(DrawingPoint p) const {
    // 26.6 fixed point, y down: the rasteriser's rows are then our rows.
    return {static_cast<FT_Pos>(std::lround((p.x * scale + dx) * 64)),
            static_cast<FT_Pos>(std::lround((p.y * scale + dy) * 64))};
  }
};

// Rasterised at this many times the size, then averaged down: FreeType's
// anti-aliasing adds the coverage of two edges in one pixel (where a stroke
// meets itself it would be too bright) and flattens curves to within about
// an eighth of a pixel; both errors shrink with the factor. Large rasters
// need it less and would cost more memory.
int oversampling(int width, int height) { return std::clamp(256 / std::max(width, height), 1, 4); }

Placement place(const Drawing& d, int width, int height) {
  const double fit = std::min(width / d.width, height / d.height);
  const double box_x = (width - d.width * fit) / 2, box_y = (height - d.height * fit) / 2;
  const double view = std::min(d.width / d.view_width, d.height / d.view_height);
  const double view_x = (d.width - d.view_width * view) / 2, view_y = (d.height - d.view_height * view) / 2;
  Placement p;
  p.scale = fit * view;
  p.dx = box_x + fit * (view_x - view * d.view_x);
  p.dy = box_y + fit * (view_y - view * d.view_y);
  return p;
}

bool same(const FT_Vector& a, const FT_Vector& b) { return a.x == b.x && a.y == b.y; }

// Storage that FT_Outline points into.
struct OutlineBuffer {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;

  void clear() {
    points.clear();
    tags.clear();
    contours.clear();
  }
  void add(FT_Vector p, char tag) {
    points.push_back(p);
    tags.push_back(tag);
  }
  void end_contour() { contours.push_back(static_cast<short>(points.size() - 1)); }
  bool fits() const { return points.size() <= SHRT_MAX && contours.size() <= SHRT_MAX; }
  FT_Outline outline() {
    FT_Outline o{};
    o.n_points = static_cast<short>(points.size());
    o.n_contours = static_cast<short>(contours.size());
    o.points = points.data();
    o.tags = tags.data();
    o.contours = contours.data();
    return o;
  }
};

void add_subpath(OutlineBuffer& out, const DrawingSubPath& path, const Placement& p) {
  out.add(p.at(path.start), FT_CURVE_TAG_ON);
  for (const DrawingSegment& s : path.segments) {
    if (s.cubic) {
      out.add(p.at(s.c1), FT_CURVE_TAG_CUBIC);
      out.add(p.at(s.c2), FT_CURVE_TAG_CUBIC);
    }
    out.add(p.at(s.to), FT_CURVE_TAG_ON);
  }
  out.end_contour();
}

// A disc of radius r (26.6) around c: four quarter curves.
void add_disc(OutlineBuffer& out, FT_Vector c, double r) {
  const double k = r * 0.5522847498;  // 4/3·(√2 − 1)
  const auto at = [&](double x, double y) {
    return FT_Vector{c.x + static_cast<FT_Pos>(std::lround(x)), c.y + static_cast<FT_Pos>(std::lround(y))};
  };
  const double quarter[4][6] = {{r, k, k, r, 0, r}, {-k, r, -r, k, -r, 0}, {-r, -k, -k, -r, 0, -r}, {k, -r, r, -k, r, 0}};
  out.add(at(r, 0), FT_CURVE_TAG_ON);
  for (const auto& q : quarter) {
    out.add(at(q[0], q[1]), FT_CURVE_TAG_CUBIC);
    out.add(at(q[2], q[3]), FT_CURVE_TAG_CUBIC);
    out.add(at(q[4], q[5]), FT_CURVE_TAG_ON);
  }
  out.end_contour();
}

// The cells a layer's spans touched, so that only those are averaged and
// cleared again: most of an icon's raster stays empty in each layer.
struct Dirty {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = 0, y1 = 0;  // x1, y1 past the end
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

struct SpanTarget {
  unsigned char* pixels;
  int width;
  int height;
  Dirty* dirty;
};

// Spans of one outline laid into the layer by their maximum: the sub-paths
// of one stroke are rasterised one by one (the stroker's borders of two
// sub-paths may wind against each other and cancel), and where they overlap
// the stroke is as opaque as its most opaque part, as one stroke would be.
void max_spans(int y, int count, const FT_Span* spans, void* user) {
  const SpanTarget& t = *static_cast<const SpanTarget*>(user);
  if (y < 0 || y >= t.height) return;
  unsigned char* row = t.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width);
  for (int i = 0; i < count; ++i) {
    const int begin = std::max(0, static_cast<int>(spans[i].x));
    const int end = std::min(t.width, static_cast<int>(spans[i].x) + static_cast<int>(spans[i].len));
    if (begin >= end) continue;
    for (int x = begin; x < end; ++x) row[x] = std::max(row[x], spans[i].coverage);
    Dirty& d = *t.dirty;
    d.x0 = std::min(d.x0, begin);
    d.x1 = std::max(d.x1, end);
    d.y0 = std::min(d.y0, y);
    d.y1 = std::max(d.y1, y + 1);
  }
}

bool render(FT_Library library, OutlineBuffer& buffer, std::vector<unsigned char>& layer, int width, int height,
            Dirty& dirty) {
  if (buffer.points.empty()) return true;
  if (!buffer.fits()) return false;
  FT_Outline outline = buffer.outline();
  SpanTarget target{layer.data(), width, height, &dirty};
  FT_Raster_Params params{};
  params.source = &outline;
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = max_spans;
  params.user = &target;
  params.clip_box = {0, 0, width, height};
  return FT_Outline_Render(library, &outline, &params) == 0;
}

// The layer's k × k blocks averaged into pixels and painted source over,
// as each fill and each stroke is painted over what is there; the layer is
// left empty.
void lay_on(std::vector<unsigned char>& alpha, int width, std::vector<unsigned char>& layer, int k, Dirty& dirty) {
  if (dirty.empty()) return;
  const std::size_t layer_width = static_cast<std::size_t>(width) * static_cast<std::size_t>(k);
  const unsigned cells = static_cast<unsigned>(k * k);
  const int px0 = dirty.x0 / k, px1 = (dirty.x1 + k - 1) / k;
  const int py0 = dirty.y0 / k, py1 = (dirty.y1 + k - 1) / k;
  for (int y = py0; y < py1; ++y) {
    for (int x = px0; x < px1; ++x) {
      unsigned sum = 0;
      for (int dy = 0; dy < k; ++dy) {
        unsigned char* row = layer.data() + static_cast<std::size_t>(y * k + dy) * layer_width +
                             static_cast<std::size_t>(x * k);
        for (int dx = 0; dx < k; ++dx) sum += row[dx];
        std::memset(row, 0, static_cast<std::size_t>(k));
      }
      const unsigned l = (sum + cells / 2) / cells;
      unsigned char& out = alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      const unsigned a = out;
      out = static_cast<unsigned char>(a + (l * (255u - a) + 127u) / 255u);
    }
  }
  dirty = Dirty{};
}

}  // namespace

IconRasteriser::~IconRasteriser() {
  if (stroker_ != nullptr) FT_Stroker_Done(stroker_);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

bool IconRasteriser::ready() {
  if (stroker_ != nullptr) return true;
  if (library_ == nullptr && FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    return false;
  }
  if (FT_Stroker_New(library_, &stroker_) != 0) {
    stroker_ = nullptr;
    return false;
  }
  return true;
}

std::optional<DecodedPicture> IconRasteriser::rasterise(const Drawing& drawing, int width, int height) {
  if (!picture_size_allowed(width, height) || drawing.width <= 0 || drawing.height <= 0 ||
      drawing.view_width <= 0 || drawing.view_height <= 0 || !ready()) {
    return std::nullopt;
  }
  const int k = oversampling(width, height);
  const int layer_width = width * k, layer_height = height * k;
  const Placement placement = place(drawing, layer_width, layer_height);
  const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<unsigned char> alpha(area, 0);
  layer_.assign(area * static_cast<std::size_t>(k * k), 0);
  Dirty dirty;
  OutlineBuffer buffer;
  for (const DrawingShape& shape : drawing.shapes) {
    if (shape.fill) {
      buffer.clear();
      for (const DrawingSubPath& path : shape.subpaths) add_subpath(buffer, path, placement);
      if (!render(library_, buffer, layer_, layer_width, layer_height, dirty)) return std::nullopt;
      lay_on(alpha, width, layer_, k, dirty);
    }
    const double radius = shape.stroke_width * placement.scale * 64 / 2;
    if (!shape.stroke || radius <= 0) continue;
    FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(std::lround(radius)), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    for (const DrawingSubPath& path : shape.subpaths) {
      buffer.clear();
      const FT_Vector start = placement.at(path.start);
      FT_Vector current = start;
      bool begun = false;
      for (const DrawingSegment& s : path.segments) {
        const FT_Vector to = placement.at(s.to);
        const FT_Vector c1 = s.cubic ? placement.at(s.c1) : to, c2 = s.cubic ? placement.at(s.c2) : to;
        // The stroker cannot tell the direction of a piece without length.
        if (same(to, current) && same(c1, current) && same(c2, current)) continue;
        if (!begun) {
          FT_Vector first = start;
          if (FT_Stroker_BeginSubPath(stroker_, &first, !path.closed) != 0) return std::nullopt;
          begun = true;
        }
        FT_Vector a = c1, b = c2, end = to;
        const FT_Error error =
            s.cubic ? FT_Stroker_CubicTo(stroker_, &a, &b, &end) : FT_Stroker_LineTo(stroker_, &end);
        if (error != 0) return std::nullopt;
        current = to;
      }
      if (begun) {
        FT_UInt points = 0, contours = 0;
        if (FT_Stroker_EndSubPath(stroker_) != 0 || FT_Stroker_GetCounts(stroker_, &points, &contours) != 0) {
          return std::nullopt;
        }
        buffer.points.resize(points);
        buffer.tags.resize(points);
        buffer.contours.resize(contours);
        if (!buffer.fits()) return std::nullopt;
        FT_Outline outline = buffer.outline();
        outline.n_points = 0;
        outline.n_contours = 0;
        FT_Stroker_Export(stroker_, &outline);
        FT_Stroker_Rewind(stroker_);
        buffer.points.resize(static_cast<std::size_t>(outline.n_points));
        buffer.tags.resize(static_cast<std::size_t>(outline.n_points));
        buffer.contours.resize(static_cast<std::size_t>(outline.n_contours));
      } else {
        // A path that goes nowhere is a dot under round caps.
        add_disc(buffer, start, radius);
      }
      if (!render(library_, buffer, layer_, layer_width, layer_height, dirty)) return std::nullopt;
    }
    lay_on(alpha, width, layer_, k, dirty);
  }
  // White everywhere, so neither blending nor filtering darkens an edge.
  auto* rgba = static_cast<std::uint8_t*>(std::malloc(area * 4));
  if (rgba == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < area; ++i) {
    rgba[i * 4 + 0] = 255;
    rgba[i * 4 + 1] = 255;
    rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = alpha[i];
  }
  return DecodedPicture{width, height, Pixels(rgba, area * 4, std::free), width, height};
}

}  // namespace ui
