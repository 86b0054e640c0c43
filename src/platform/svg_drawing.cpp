/*
 * Turns SVG bytes into a size, or into RGBA pixels with straight alpha, through librsvg and Cairo.
 * Both entry points open a handle from the bytes alone and give up when that handle is null.
 * draw_svg has Cairo paint into a vector it owns, then rewrites each pixel in place from Cairo's
 * premultiplied layout.
 */
#include "platform/svg_drawing.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ondrel::platform {

namespace {

// Drops the handle's GObject reference when the unique_ptr lets go of it.
struct HandleDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// From bytes, with no base file: a drawing reads nothing else from disk.
Handle open_svg(std::span<const unsigned char> bytes) {
  // The error's text is not used: callers see a failed parse only as a null handle.
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
  if (error != nullptr) g_error_free(error);
  return Handle(handle);
}

// Cairo keeps premultiplied native-endian ARGB; the renderer blends
// straight alpha, so colour is divided back out.
void to_straight_rgba(std::vector<std::uint8_t>& pixels) {
  // Copying each pixel into a native-endian uint32 puts alpha in the top byte on any byte order.
  // Example: a=128, c=64 gives (16320+64)/128 = 128.
  for (std::size_t at = 0; at + 4 <= pixels.size(); at += 4) {
    std::uint32_t p;
    std::memcpy(&p, pixels.data() + at, 4);
    const unsigned a = p >> 24;
    // Zero alpha yields zero colour instead of dividing by zero; min clamps channels that exceed
    // alpha.
    const auto straight = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255u + a / 2u) / a); };
    pixels[at + 0] = static_cast<std::uint8_t>(straight((p >> 16) & 0xFF));
    pixels[at + 1] = static_cast<std::uint8_t>(straight((p >> 8) & 0xFF));
    pixels[at + 2] = static_cast<std::uint8_t>(straight(p & 0xFF));
    pixels[at + 3] = static_cast<std::uint8_t>(a);
  }
}

}  // namespace

std::optional<std::pair<double, double>> svg_drawing_size(std::span<const unsigned char> bytes) {
  const Handle handle = open_svg(bytes);
  if (!handle) return std::nullopt;
  gdouble w = 0, h = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h) && w > 0 && h > 0) return std::pair{w, h};
  gboolean has_width = FALSE, has_height = FALSE, has_viewbox = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle viewbox{};
  rsvg_handle_get_intrinsic_dimensions(handle.get(), &has_width, &width, &has_height, &height, &has_viewbox, &viewbox);
  // Used when the width and height give no positive pixel size, for example viewBox "0 0 24 12"
  // gives 24×12.
  if (has_viewbox && viewbox.width > 0 && viewbox.height > 0) return std::pair{viewbox.width, viewbox.height};
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> draw_svg(std::span<const unsigned char> bytes, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const Handle handle = open_svg(bytes);
  if (!handle) return std::nullopt;
  // Cairo draws into our buffer, which is then turned to RGBA where it lies.
  const int stride = width * 4;
  // Rows must be packed at exactly four bytes per pixel, as the protocol sends them; a width Cairo
  // would pad is refused.
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != stride) return std::nullopt;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, width, height, stride);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  GError* error = nullptr;
  const bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
  if (error != nullptr) g_error_free(error);
  cairo_destroy(cr);
  // Flushed before the surface is destroyed so every pixel has reached the vector; Cairo does not
  // free caller-supplied data.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  // Checked only after the Cairo objects are released, so failure leaks none of them.
  if (!drawn) return std::nullopt;
  to_straight_rgba(pixels);
  return pixels;
}

}  // namespace ondrel::platform
