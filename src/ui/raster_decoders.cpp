/*
 * Decodes JPEG, PNG, WebP and whatever stb_image reads into RGBA pictures no larger than the kept
 * size, checking the header's dimensions against a bound before any pixels are allocated. JPEG and
 * WebP let their library scale down while decoding. JPEG and PNG then feed rows one at a time to a
 * RowReducer, so only one row is held unless a PNG is interlaced. stb_image and interlaced PNG
 * hold the whole picture, so they answer to the stricter whole-picture bound. libjpeg and libpng
 * errors long-jump back into the read function, and the decode function that owns the job then
 * frees the library state.
 */
#include "ui/raster_decoders.hpp"

// jpeglib.h wants the standard types declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <stb/stb_image.h>
#include <webp/decode.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ui/picture_reduction.hpp"

namespace ui {

namespace {

// A streamed decode holds one row, so each side is capped at 65535 and the pixel count at
// kMaxStreamedPixels; the product is taken in 64 bits, so 65535 × 65535 cannot overflow.
bool streamed_size_allowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= 65535 && height <= 65535 && width * height <= kMaxStreamedPixels;
}

// Only the total pixel count is bounded here, since all the pixels are allocated at once; a zero
// or negative side fails.
bool whole_size_allowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width * height <= kMaxWholePixels;
}

// Both C libraries report errors by a long jump back into the function that
// set it: that function holds only plain values, and the state with
// destructors lives in a job its caller owns, so no destructor is skipped.

struct JpegError {
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
};

// Lives in decode_jpeg, outside the setjmp frame, so its vector and optional survive a long jump;
// created tells whether jpeg_destroy_decompress is owed.
struct JpegJob {
  jpeg_decompress_struct info{};
  JpegError error;
  bool created = false;
  std::optional<RowReducer> reducer;
  std::vector<std::uint8_t> row;
};

// info->err points at manager, the first member of JpegError, so the cast reaches the jump buffer
// beside it.
[[noreturn]] void jpeg_fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpeg_quiet(j_common_ptr, int) {}

// CMYK as Adobe writes it (inverted), or plain, to RGBA in place.
void cmyk_to_rgba(std::uint8_t* row, std::size_t pixels, bool inverted) {
  // Each channel becomes (255 − C)(255 − K)/255, rounded to nearest; inverted data already stores
  // 255 − value. For example, inverted p[c] = 255 and p[3] = 128 give (255·128 + 127)/255 = 128.
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint8_t* p = row + i * 4;
    const unsigned k = inverted ? p[3] : 255u - p[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? p[c] : 255u - p[c];
      p[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
    }
    p[3] = 255;
  }
}

bool read_jpeg(JpegJob& job, std::span<const unsigned char> bytes) {
  job.info.err = jpeg_std_error(&job.error.manager);
  job.error.manager.error_exit = jpeg_fail;
  job.error.manager.emit_message = jpeg_quiet;
  // A library error comes back here with 1; the caller then destroys the decompressor if it was
  // created.
  if (setjmp(job.error.jump) != 0) return false;
  jpeg_create_decompress(&job.info);
  job.created = true;
  jpeg_mem_src(&job.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&job.info, TRUE) != JPEG_HEADER_OK) return false;
  const auto width = static_cast<int>(job.info.image_width);
  const auto height = static_cast<int>(job.info.image_height);
  if (!streamed_size_allowed(width, height)) return false;
  const auto [kept_width, kept_height] = kept_size(width, height);
  // The coarsest scaling that still gives at least the kept size.
  job.info.scale_num = 1;
  job.info.scale_denom = 1;
  // Tries the coarsest denominator first, with sizes rounded up. For example, 4000 × 3000 with a
  // kept size of 1000 × 750: 1/8 gives 500 (too small), 1/4 gives 1000 × 750, so 1/4 is chosen. If
  // none fits, the scale stays 1/1.
  for (const unsigned denominator : {8u, 4u, 2u}) {
    if ((static_cast<unsigned>(width) + denominator - 1) / denominator >= static_cast<unsigned>(kept_width) &&
        (static_cast<unsigned>(height) + denominator - 1) / denominator >= static_cast<unsigned>(kept_height)) {
      job.info.scale_denom = denominator;
      break;
    }
  }
  // CMYK and YCCK are decoded as four CMYK channels and converted row by row; every other colour
  // space is asked for as RGBA directly.
  const bool cmyk = job.info.jpeg_color_space == JCS_CMYK || job.info.jpeg_color_space == JCS_YCCK;
  job.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&job.info);
  const auto out_width = static_cast<int>(job.info.output_width);
  const auto out_height = static_cast<int>(job.info.output_height);
  // The minimums keep the reducer from ever being asked to enlarge when the scaled output is
  // already smaller than the kept size.
  job.reducer.emplace(out_width, out_height, std::min(kept_width, out_width), std::min(kept_height, out_height));
  if (!job.reducer->ready()) return false;
  job.row.resize(static_cast<std::size_t>(out_width) * 4);
  while (job.info.output_scanline < job.info.output_height) {
    JSAMPROW row = job.row.data();
    if (jpeg_read_scanlines(&job.info, &row, 1) != 1) return false;
    // The Adobe marker selects the inverted CMYK form.
    if (cmyk) cmyk_to_rgba(job.row.data(), static_cast<std::size_t>(out_width), job.info.saw_Adobe_marker != 0);
    job.reducer->add_row(job.row.data());
  }
  jpeg_finish_decompress(&job.info);
  return true;
}

// bytes and read form the cursor that png_take advances; rows holds a single reused row unless the
// picture is interlaced.
struct PngJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::span<const unsigned char> bytes;
  std::size_t read = 0;
  std::optional<RowReducer> reducer;
  std::vector<std::uint8_t> rows;  // a row, or the whole of an interlaced picture
  std::vector<png_bytep> row_starts;
  int width = 0;
  int height = 0;
};

void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

void png_take(png_structp png, png_bytep out, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  // read never exceeds the size, so the subtraction cannot wrap; png_error long-jumps, so the copy
  // is skipped on a short file.
  if (length > job->bytes.size() - job->read) png_error(png, "the file ends early");
  std::memcpy(out, job->bytes.data() + job->read, length);
  job->read += length;
}

bool read_png(PngJob& job) {
  if (setjmp(png_jmpbuf(job.png)) != 0) return false;
  png_set_read_fn(job.png, &job, png_take);
  // libpng's own check matches the per-side cap of streamed_size_allowed.
  png_set_user_limits(job.png, 65535, 65535);
  png_read_info(job.png, job.info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(job.png, job.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (!streamed_size_allowed(width, height)) return false;
  job.width = static_cast<int>(width);
  job.height = static_cast<int>(height);
  // Every kind of PNG to 8-bit RGBA.
  png_set_expand(job.png);
  if (depth == 16) png_set_scale_16(job.png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(job.png);
  png_set_add_alpha(job.png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(job.png);
  png_read_update_info(job.png, job.info);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // If the transforms did not yield exactly 4 bytes per pixel, the decode fails rather than
  // misreading rows.
  if (png_get_rowbytes(job.png, job.info) != stride) return false;
  const auto [kept_width, kept_height] = kept_size(job.width, job.height);
  job.reducer.emplace(job.width, job.height, kept_width, kept_height);
  if (!job.reducer->ready()) return false;
  if (passes == 1) {
    job.rows.resize(stride);
    for (int y = 0; y < job.height; ++y) {
      png_read_row(job.png, job.rows.data(), nullptr);
      job.reducer->add_row(job.rows.data());
    }
    return true;
  }
  // Each pass of an interlaced picture touches every part of it.
  if (!whole_size_allowed(width, height)) return false;
  job.rows.resize(stride * height);
  job.row_starts.resize(height);
  for (std::size_t y = 0; y < height; ++y) job.row_starts[y] = job.rows.data() + y * stride;
  png_read_image(job.png, job.row_starts.data());
  for (std::size_t y = 0; y < height; ++y) job.reducer->add_row(job.row_starts[y]);
  return true;
}

}  // namespace

// The decompressor is destroyed whether or not reading succeeded; the source size comes from the
// header, not from the scaled output.
std::optional<DecodedPicture> decode_jpeg(std::span<const unsigned char> bytes) {
  JpegJob job;
  const bool read = read_jpeg(job, bytes);
  if (job.created) jpeg_destroy_decompress(&job.info);
  // No reducer means reading stopped before the sizes were known.
  if (!read || !job.reducer) return std::nullopt;
  std::optional<DecodedPicture> picture = job.reducer->finish();
  if (picture) {
    picture->source_width = static_cast<int>(job.info.image_width);
    picture->source_height = static_cast<int>(job.info.image_height);
  }
  return picture;
}

std::optional<DecodedPicture> decode_png(std::span<const unsigned char> bytes) {
  PngJob job;
  job.bytes = bytes;
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
  if (job.png == nullptr) return std::nullopt;
  job.info = png_create_info_struct(job.png);
  const bool read = job.info != nullptr && read_png(job);
  // A null info struct is passed as a null pointer, as libpng's destroy function accepts.
  png_destroy_read_struct(&job.png, job.info != nullptr ? &job.info : nullptr, nullptr);
  if (!read || !job.reducer) return std::nullopt;
  return job.reducer->finish();
}

std::optional<DecodedPicture> decode_webp(std::span<const unsigned char> bytes) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return std::nullopt;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) return std::nullopt;
  const int width = config.input.width, height = config.input.height;
  if (!streamed_size_allowed(width, height)) return std::nullopt;
  const auto [kept_width, kept_height] = kept_size(width, height);
  // Scaling is asked for only when the picture exceeds the kept size.
  if (kept_width != width || kept_height != height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = kept_width;
    config.options.scaled_height = kept_height;
  }
  // For example, a kept size of 800 × 600 needs 800·600·4 = 1,920,000 bytes.
  const std::size_t size = static_cast<std::size_t>(kept_width) * static_cast<std::size_t>(kept_height) * 4;
  auto* data = static_cast<std::uint8_t*>(std::malloc(size));
  if (data == nullptr) return std::nullopt;
  Pixels pixels(data, size, std::free);
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = data;
  config.output.u.RGBA.stride = kept_width * 4;
  config.output.u.RGBA.size = size;
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  // With external memory the buffer stays with pixels, whose deleter frees it on every return
  // path.
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return std::nullopt;
  return DecodedPicture{kept_width, kept_height, std::move(pixels), width, height};
}

std::optional<DecodedPicture> decode_whole(std::span<const unsigned char> bytes) {
  // stb_image takes an int length, so larger inputs are refused.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
  const int size = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Reads only the header, so the size is checked before any pixels are loaded.
  if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) return std::nullopt;
  if (!whole_size_allowed(width, height)) return std::nullopt;
  // The final 4 forces RGBA output whatever the file's channel count.
  stbi_uc* loaded = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
  if (loaded == nullptr) return std::nullopt;
  Pixels whole(loaded, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, stbi_image_free);
  const auto [kept_width, kept_height] = kept_size(width, height);
  // A picture already within the kept size is returned in stb's own buffer without another copy.
  if (kept_width == width && kept_height == height) {
    return DecodedPicture{width, height, std::move(whole), width, height};
  }
  RowReducer reducer(width, height, kept_width, kept_height);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) reducer.add_row(whole.data() + y * stride);
  return reducer.finish();
}

}  // namespace ui
