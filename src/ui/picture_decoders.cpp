/*
 * Recognises a picture's format from its leading bytes and hands raster formats to their decoders.
 * SVG is not decoded here: a separate helper program, run under the CPU, address-space, wall-time
 * and output limits in SvgRasteriser, either reports the file's size as one text line or writes
 * its raster at a given size, and each answer is checked for its exact shape before use. A failure
 * gives std::nullopt, never a partial result.
 */
#include "ui/picture_decoders.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/helper_process.hpp"
#include "platform/svg_rasteriser_protocol.hpp"
#include "ui/raster_decoders.hpp"

namespace ui {

namespace {

bool starts_with(std::span<const unsigned char> bytes, std::string_view prefix, std::size_t at = 0) {
  // The length check comes first, so memcmp never reads past the span.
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

}  // namespace

PictureFormat sniff_picture(std::span<const unsigned char> bytes) {
  // Fixed signatures are tried first and the textual SVG test last, so a file with a known
  // signature is never taken for SVG.
  if (starts_with(bytes, "\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
  if (starts_with(bytes, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return PictureFormat::Gif;
  if (starts_with(bytes, "BM")) return PictureFormat::Bmp;
  // WebP needs both markers, the second at offset 8, so other files of the same container are
  // rejected.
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
    // Svg falls through to nullopt: it needs the rasteriser, not a byte decoder.
    case PictureFormat::Bmp: return decode_whole(bytes);
    case PictureFormat::Svg:
    case PictureFormat::Unknown: break;
  }
  return std::nullopt;
}

SvgRasteriser default_svg_rasteriser() {
  return SvgRasteriser{ondrel::platform::helper_program(ondrel::platform::svg_rasteriser::kProgramName)};
}

namespace {

std::optional<ondrel::platform::HelperOutput> run_rasteriser(const SvgRasteriser& rasteriser,
                                                             std::vector<std::string> arguments,
                                                             std::size_t answer_bytes,
                                                             const std::atomic<bool>& cancel) {
  // With no program, every SVG call fails here.
  if (!rasteriser.program) return std::nullopt;
  const ondrel::platform::HelperLimits limits{rasteriser.cpu, rasteriser.address_space, rasteriser.wall, answer_bytes};
  return ondrel::platform::run_helper(*rasteriser.program, arguments, limits, cancel).output;
}

std::optional<double> parse_length(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The negated test also rejects NaN, and the whole text must be the number.
  if (error != std::errc() || end != text.data() + text.size() || !(value > 0) || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::pair<double, double>> svg_file_size(const SvgRasteriser& rasteriser,
                                                       const std::filesystem::path& file,
                                                       const std::atomic<bool>& cancel) {
  namespace protocol = ondrel::platform::svg_rasteriser;
  const auto answer = run_rasteriser(rasteriser, {file.string(), std::string(protocol::kSize)}, 128, cancel);
  if (!answer) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(answer->bytes.get()), answer->size);
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos || !text.ends_with('\n')) return std::nullopt;
  const auto width = parse_length(text.substr(0, space));
  // The answer must be "width height" and a newline: for "12.5 40\n", of size 8 with the space at
  // 4, this takes the two characters "40".
  const auto height = parse_length(text.substr(space + 1, text.size() - space - 2));
  if (!width || !height) return std::nullopt;
  return std::pair{*width, *height};
}

std::optional<DecodedPicture> rasterise_svg_file(const SvgRasteriser& rasteriser, const std::filesystem::path& file,
                                                 int width, int height, const std::atomic<bool>& cancel) {
  if (!picture_size_allowed(width, height)) return std::nullopt;
  // Four bytes per pixel; the size check above has already bounded both sides and their product.
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  auto answer =
      run_rasteriser(rasteriser, {file.string(), std::to_string(width), std::to_string(height)}, bytes, cancel);
  // An answer of any other length is refused, so the buffer holds exactly width times height times
  // four bytes.
  if (!answer || answer->size != bytes) return std::nullopt;
  // The helper's buffer is released into Pixels, which frees it with std::free.
  Pixels pixels(answer->bytes.release(), bytes, std::free);
  return DecodedPicture{width, height, std::move(pixels), width, height};
}

}  // namespace ui
