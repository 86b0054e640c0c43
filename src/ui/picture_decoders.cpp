#include "ui/picture_decoders.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/platform.hpp"
#include "ui/raster_decoders.hpp"

namespace ui {

namespace {

bool starts_with(std::span<const unsigned char> bytes, std::string_view prefix, std::size_t at = 0) {
  return bytes.size() >= at + prefix.size() && std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

bool looks_like_svg(std::span<const unsigned char> bytes) {
  std::size_t i = starts_with(bytes, "\xEF\xBB\xBF") ? 3 : 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  if (i >= bytes.size() || bytes[i] != '<') return false;
  // Declarations and comments may stand before the root element.
  const std::size_t window = std::min<std::size_t>(bytes.size(), 4096);
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()), window);
  return head.find("<svg") != std::string_view::npos;
}

// The SVG library (with cairo, pango, fontconfig and the rest it brings) is
// loaded with the first SVG picture of a document, not with the program:
// linked, it cost start-up time and memory in every session for pictures
// most documents never have. Its headers give only the types.
struct Rsvg {
  decltype(&rsvg_handle_new_from_data) handle_new_from_data;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) handle_get_intrinsic_size_in_pixels;
  decltype(&rsvg_handle_get_intrinsic_dimensions) handle_get_intrinsic_dimensions;
  decltype(&rsvg_handle_render_document) handle_render_document;
  decltype(&g_object_unref) object_unref;
  decltype(&g_error_free) error_free;
  decltype(&cairo_format_stride_for_width) format_stride_for_width;
  decltype(&cairo_image_surface_create_for_data) image_surface_create_for_data;
  decltype(&cairo_surface_status) surface_status;
  decltype(&cairo_surface_flush) surface_flush;
  decltype(&cairo_surface_destroy) surface_destroy;
  decltype(&cairo_create) create;
  decltype(&cairo_destroy) destroy;
};

// The library's calls, or nullptr when it is missing (then every SVG
// picture fails like undecodable data); decided once.
const Rsvg* rsvg() {
  static const Rsvg* api = []() -> const Rsvg* {
    using ondrel::platform::load_library;
    using ondrel::platform::look_up;
    void* svg = load_library("rsvg-2", 2);
    void* cairo = load_library("cairo", 2);
    void* gobject = load_library("gobject-2.0", 0);
    void* glib = load_library("glib-2.0", 0);
    static Rsvg a;
    const bool found = look_up(svg, "rsvg_handle_new_from_data", a.handle_new_from_data) &&
                       look_up(svg, "rsvg_handle_get_intrinsic_size_in_pixels", a.handle_get_intrinsic_size_in_pixels) &&
                       look_up(svg, "rsvg_handle_get_intrinsic_dimensions", a.handle_get_intrinsic_dimensions) &&
                       look_up(svg, "rsvg_handle_render_document", a.handle_render_document) &&
                       look_up(gobject, "g_object_unref", a.object_unref) && look_up(glib, "g_error_free", a.error_free) &&
                       look_up(cairo, "cairo_format_stride_for_width", a.format_stride_for_width) &&
                       look_up(cairo, "cairo_image_surface_create_for_data", a.image_surface_create_for_data) &&
                       look_up(cairo, "cairo_surface_status", a.surface_status) &&
                       look_up(cairo, "cairo_surface_flush", a.surface_flush) &&
                       look_up(cairo, "cairo_surface_destroy", a.surface_destroy) &&
                       look_up(cairo, "cairo_create", a.create) && look_up(cairo, "cairo_destroy", a.destroy);
    return found ? &a : nullptr;
  }();
  return api;
}

struct HandleDeleter {
  const Rsvg* api;
  void operator()(RsvgHandle* h) const { api->object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

Handle open_svg(const Rsvg& api, std::span<const unsigned char> bytes) {
  GError* error = nullptr;
  RsvgHandle* handle = api.handle_new_from_data(bytes.data(), bytes.size(), &error);
  if (error != nullptr) api.error_free(error);
  return Handle(handle, HandleDeleter{&api});
}

std::optional<std::pair<double, double>> handle_size(const Rsvg& api, RsvgHandle* handle) {
  gdouble w = 0, h = 0;
  if (api.handle_get_intrinsic_size_in_pixels(handle, &w, &h) && w > 0 && h > 0) return std::pair{w, h};
  gboolean has_width = FALSE, has_height = FALSE, has_viewbox = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle viewbox{};
  api.handle_get_intrinsic_dimensions(handle, &has_width, &width, &has_height, &height, &has_viewbox, &viewbox);
  if (has_viewbox && viewbox.width > 0 && viewbox.height > 0) return std::pair{viewbox.width, viewbox.height};
  return std::nullopt;
}

}  // namespace

PictureFormat sniff_picture(std::span<const unsigned char> bytes) {
  if (starts_with(bytes, "\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
  if (starts_with(bytes, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return PictureFormat::Gif;
  if (starts_with(bytes, "BM")) return PictureFormat::Bmp;
  if (starts_with(bytes, "RIFF") && starts_with(bytes, "WEBP", 8)) return PictureFormat::Webp;
  if (looks_like_svg(bytes)) return PictureFormat::Svg;
  return PictureFormat::Unknown;
}

bool picture_size_allowed(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         static_cast<std::int64_t>(width) * height <= kMaxPicturePixels;
}

std::optional<DecodedPicture> decode_raster(std::span<const unsigned char> bytes) {
  switch (sniff_picture(bytes)) {
    case PictureFormat::Jpeg: return decode_jpeg(bytes);
    case PictureFormat::Png: return decode_png(bytes);
    case PictureFormat::Webp: return decode_webp(bytes);
    case PictureFormat::Gif:
    case PictureFormat::Bmp: return decode_whole(bytes);
    case PictureFormat::Svg:
    case PictureFormat::Unknown: break;
  }
  return std::nullopt;
}

std::optional<std::pair<double, double>> svg_size(std::span<const unsigned char> bytes) {
  const Rsvg* api = rsvg();
  if (api == nullptr) return std::nullopt;
  const Handle handle = open_svg(*api, bytes);
  if (!handle) return std::nullopt;
  return handle_size(*api, handle.get());
}

std::optional<DecodedPicture> rasterise_svg(std::span<const unsigned char> bytes, int width, int height) {
  if (!picture_size_allowed(width, height)) return std::nullopt;
  const Rsvg* api = rsvg();
  if (api == nullptr) return std::nullopt;
  const Handle handle = open_svg(*api, bytes);
  if (!handle) return std::nullopt;
  // Cairo draws into our buffer, which is then turned to RGBA where it lies.
  const int stride = width * 4;
  if (api->format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != stride) return std::nullopt;
  const std::size_t bytes_needed = static_cast<std::size_t>(stride) * height;
  auto* buffer = static_cast<std::uint8_t*>(std::calloc(bytes_needed, 1));
  if (buffer == nullptr) return std::nullopt;
  Pixels pixels(buffer, bytes_needed, std::free);
  cairo_surface_t* surface = api->image_surface_create_for_data(buffer, CAIRO_FORMAT_ARGB32, width, height, stride);
  if (api->surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    api->surface_destroy(surface);
    return std::nullopt;
  }
  cairo_t* cr = api->create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  GError* error = nullptr;
  const bool drawn = api->handle_render_document(handle.get(), cr, &viewport, &error);
  if (error != nullptr) api->error_free(error);
  api->destroy(cr);
  api->surface_flush(surface);
  api->surface_destroy(surface);
  if (!drawn) return std::nullopt;
  // Cairo keeps premultiplied native-endian ARGB; the renderer blends
  // straight alpha, so colour is divided back out.
  for (std::size_t at = 0; at < bytes_needed; at += 4) {
    std::uint32_t p;
    std::memcpy(&p, buffer + at, 4);
    const unsigned a = p >> 24;
    const auto straight = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255u + a / 2u) / a); };
    buffer[at + 0] = static_cast<std::uint8_t>(straight((p >> 16) & 0xFF));
    buffer[at + 1] = static_cast<std::uint8_t>(straight((p >> 8) & 0xFF));
    buffer[at + 2] = static_cast<std::uint8_t>(straight(p & 0xFF));
    buffer[at + 3] = static_cast<std::uint8_t>(a);
  }
  return DecodedPicture{width, height, std::move(pixels), width, height};
}

}  // namespace ui
