/*
 * Builds test pictures in memory. JPEG and PNG are encoded row by row from a RowFill callback, so
 * only one row buffer is held; WebP is encoded from a whole RGB buffer; SVG is built as text on a
 * shared root that is 800 × 600. Each function returns the finished file as a std::string.
 */
#include "support/picture_files.hpp"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdlib>
#include <stdexcept>

namespace ondrel::test {

// libjpeg's standard error manager ends the process on an error instead of returning.
// jpeg_mem_dest lets the library allocate and grow `out`, and only after jpeg_finish_compress do
// `out` and `size` hold the whole file, which is copied before the buffer is freed.
std::string write_jpeg(int width, int height, const RowFill& fill, int quality, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so it must come after that field is set.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    fill(y, row.data());
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  std::string file(reinterpret_cast<const char*>(out), size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return file;
}

namespace {

// libpng's write callback appends each chunk of output to the std::string given to
// png_set_write_fn.
void append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flush(png_structp) {}

// libpng must not continue after its error callback, so this one throws instead of returning.
[[noreturn]] void fail(png_structp, png_const_charp message) { throw std::runtime_error(message); }

}  // namespace

std::string write_png(int width, int height, const PngKind& kind, const RowFill& fill) {
  std::string file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &file, append, flush);
  png_set_compression_level(png, kind.compression);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.depth, kind.colour,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Only whole triples become entries: 7 bytes give 2 colours, and the last byte is dropped.
  for (std::size_t i = 0; i + 2 < kind.palette.size(); i += 3) {
    palette.push_back(png_color{kind.palette[i], kind.palette[i + 1], kind.palette[i + 2]});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!kind.transparency.empty()) {
    png_set_tRNS(png, info, kind.transparency.data(), static_cast<int>(kind.transparency.size()), nullptr);
  }
  png_write_info(png, info);
  if (kind.depth > 8) png_set_swap(png);  // rows are filled in the machine's byte order
  // Returns 7 for Adam7 and 1 otherwise; libpng takes each pass's pixels from full rows, so every
  // row is filled and written once per pass.
  const int passes = png_set_interlace_handling(png);
  std::vector<std::uint8_t> row(png_get_rowbytes(png, info));
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      fill(y, row.data());
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return file;
}

std::string png_header_only(int width, int height) {
  std::string file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &file, append, flush);
  // Raises libpng's width and height limits so the header can claim a larger size than the library
  // would otherwise accept.
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The struct is destroyed without png_write_end, so the file stops after the header chunks.
  png_write_info(png, info);
  png_destroy_write_struct(&png, &info);
  return file;
}

std::string write_webp(int width, int height, const std::vector<std::uint8_t>& rgb, float quality) {
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeRGB(rgb.data(), width, height, width * 3, quality, &out);
  std::string file(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return file;
}

void photo_row(int width, int height, int y, std::uint8_t* rgb) {
  // Each row seeds its own generator from y, so a row's grain does not depend on earlier rows.
  std::uint32_t noise = static_cast<std::uint32_t>(y) * 2654435761u + 1;
  for (int x = 0; x < width; ++x) {
    noise = noise * 1664525u + 1013904223u;
    // The top 4 bits give 0 to 15, so grain runs from −8 to 7; at x = 0, red is the grain alone
    // and clamps to 0 when it is negative.
    const int grain = static_cast<int>(noise >> 28) - 8;
    const auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    rgb[x * 3 + 0] = clamp(255 * x / width + grain);
    rgb[x * 3 + 1] = clamp(255 * y / height + grain);
    rgb[x * 3 + 2] = clamp(128 + grain);
  }
}

namespace {

const char kSvgOpen[] =
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='800' height='600'>";

}  // namespace

// Level i groups two uses of level i − 1, so the final use draws the one-pixel rect 2^levels
// times: 3 levels give 8.
std::string doubled_uses_svg(int levels) {
  std::string svg = std::string(kSvgOpen) + "<defs><rect id='a0' width='1' height='1'/>";
  for (int i = 1; i <= levels; ++i) {
    const std::string before = "#a" + std::to_string(i - 1);
    svg +=
        "<g id='a" + std::to_string(i) + "'><use xlink:href='" + before + "'/><use xlink:href='" + before + "'/></g>";
  }
  return svg + "</defs><use xlink:href='#a" + std::to_string(levels) + "'/></svg>";
}

std::string turbulence_svg() {
  return std::string(kSvgOpen) +
         "<filter id='f'><feTurbulence baseFrequency='0.01' numOctaves='1000000'/></filter>"
         "<rect width='800' height='600' filter='url(#f)'/></svg>";
}

std::string many_shapes_svg(int count) {
  std::string svg = kSvgOpen;
  for (int i = 0; i < count; ++i) {
    // x is i mod 800, and y counts whole rows of 800 and wraps at 600. The fill is a six-digit
    // decimal written after '#', so i = 0 gives #100000.
    svg += "<rect x='" + std::to_string(i % 800) + "' y='" + std::to_string(i / 800 % 600) +
           "' width='9' height='9' fill='#" + std::to_string(100000 + i % 800000) + "'/>";
  }
  return svg + "</svg>";
}

std::string blurs_svg(int count) {
  std::string svg = std::string(kSvgOpen) + "<filter id='b'><feGaussianBlur stdDeviation='60'/></filter>";
  // Every rect covers the whole drawing and uses the same wide blur.
  for (int i = 0; i < count; ++i) svg += "<rect width='800' height='600' fill='#808080' filter='url(#b)'/>";
  return svg + "</svg>";
}

}  // namespace ondrel::test
