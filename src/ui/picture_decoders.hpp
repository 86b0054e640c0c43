#pragma once
// Turning picture bytes into pixels: PNG, JPEG, GIF (its first frame), BMP
// and WebP on any thread; SVG files rasterised at the size they are drawn,
// by a process of their own. Pixels are RGBA with straight alpha, rows top to
// bottom.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ui {

enum class PictureFormat { Png, Jpeg, Gif, Bmp, Webp, Svg, Unknown };

// Pixels in the allocation the decoder made them in: handed on, never
// copied, so a picture is held once while it becomes a texture.
struct PixelsRelease {
  void (*release)(void*) = nullptr;
  void operator()(std::uint8_t* p) const {
    if (p != nullptr && release != nullptr) release(p);
  }
};

class Pixels {
 public:
  using Release = void (*)(void*);
  Pixels() = default;
  Pixels(std::uint8_t* data, std::size_t size, Release release) : data_(data, PixelsRelease{release}), size_(size) {}

  std::uint8_t* data() { return data_.get(); }
  const std::uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  std::uint8_t& operator[](std::size_t i) { return data_.get()[i]; }
  const std::uint8_t& operator[](std::size_t i) const { return data_.get()[i]; }
  const std::uint8_t* begin() const { return data(); }
  const std::uint8_t* end() const { return data() + size_; }
  friend bool operator==(const Pixels& a, const std::vector<std::uint8_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::unique_ptr<std::uint8_t[], PixelsRelease> data_;
  std::size_t size_ = 0;
};

struct DecodedPicture {
  int width = 0;  // of the pixels kept
  int height = 0;
  Pixels rgba;
  int source_width = 0;  // the picture's own size, which a reduced picture is drawn at
  int source_height = 0;
};

// Largest side of a texture, and largest raster of a drawing: 64 MB of
// pixels. Beyond either a drawing is not rasterised.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = 4096 * 4096;

bool picture_size_allowed(int width, int height);

// What is kept of a decoded picture. The preview draws no picture wider
// than 720 points: 2048 pixels cover that at a content scale up to 2.8.
// Of a tall picture, 2048 × 2048 pixels (16 MB) in all, so it keeps the
// width it is drawn at until it is several times taller than wide, and
// never more memory than a square. Larger pictures are reduced while they
// are decoded: JPEG by the decoder's own scaling, PNG and WebP as their
// rows arrive.
inline constexpr int kMaxKeptWidth = 2048;
inline constexpr std::int64_t kMaxKeptPixels = 2048 * 2048;
// Pictures decoded row by row are accepted up to this many pixels (their
// memory does not grow with them, but their time does); GIF, BMP and
// interlaced PNG are decoded whole first, and only up to the smaller bound
// (200 MB at four bytes a pixel). Both are far beyond any photo: a header
// that claims more is refused before anything is allocated.
inline constexpr std::int64_t kMaxStreamedPixels = std::int64_t{16384} * 16384;
inline constexpr std::int64_t kMaxWholePixels = 50'000'000;

// By the bytes, not the name: the first bytes of each format, or markup
// with an <svg> tag in its first 4 KB.
PictureFormat sniff_picture(std::span<const unsigned char> bytes);

// Thread-safe. Nothing for SVG, unknown or broken data, or a picture beyond
// the bounds above; a picture larger than the kept size comes reduced.
std::optional<DecodedPicture> decode_raster(std::span<const unsigned char> bytes);

// SVG files are drawn by the rasteriser process (see
// platform/svg_rasteriser_protocol.hpp), one question a run, within these
// bounds: the SVG library cannot be interrupted, and a hostile drawing would
// keep it busy for minutes or take gigabytes. A drawing that hits them fails.
struct SvgRasteriser {
  std::optional<std::filesystem::path> program;  // none: no SVG file has a size or pixels
  std::chrono::seconds cpu{4};
  std::chrono::milliseconds wall{10000};
  std::uint64_t address_space = std::uint64_t{768} << 20;
};

// The rasteriser beside the running program.
SvgRasteriser default_svg_rasteriser();

// Any thread; each runs the rasteriser once and waits for it. `cancel`
// ends the run early (it then fails).
// The drawing's own size in pixels (its width and height, else its view box).
std::optional<std::pair<double, double>> svg_file_size(const SvgRasteriser& rasteriser,
                                                       const std::filesystem::path& file,
                                                       const std::atomic<bool>& cancel);
// The whole drawing scaled into width × height pixels, aspect ratio kept and
// centred; nothing beyond the size limits.
std::optional<DecodedPicture> rasterise_svg_file(const SvgRasteriser& rasteriser, const std::filesystem::path& file,
                                                 int width, int height, const std::atomic<bool>& cancel);

}  // namespace ui
