/*
 * Checks that picture files are recognised, decoded, shrunk to a cap and turned into textures, and
 * that a bad source ends in a failure state. The decoder tests build small files in memory, using
 * the stb and libwebp writers or the support helpers, and pass them to sniff_picture and
 * decode_raster. The SVG tests run an external rasteriser process described by an SvgRasteriser,
 * including its limits on processor and wall time. The cache tests drive Pictures in one of two
 * ways: through Headless frames and the picture widget, or directly by calling collect and then
 * get until no source is Loading. A RecordingTextures store lets each test count the textures made
 * and check that release_textures or set_textures(nullptr) hands every one back at the end.
 */
#include "ui/pictures.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <stb/stb_image_write.h>
#include <webp/encode.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "ui/draw_probe.hpp"
#include "ui/headless.hpp"
#include "ui/picture_widget.hpp"
#include "ui/text.hpp"
#include "support/picture_files.hpp"
#include "support/temp_dir.hpp"

namespace ui {
namespace {

using ondrel::test::TempDir;

// A 3 × 2 picture: red, green, blue over white, black, half-transparent grey.
std::vector<std::uint8_t> fixture_pixels() {
  // The 24 bytes are 3 × 2 pixels of four bytes each, row by row, with straight alpha.
  return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128};
}

// Write callback for the stb *_to_func writers: context is the std::string being filled, and each
// chunk is appended in the order stb emits it.
void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Returns a complete file of the fixture in the given format. Any format not listed, such as Svg,
// gives an empty string, which the callers reject with ASSERT_FALSE(file.empty()).
std::string encode(PictureFormat format) {
  const auto px = fixture_pixels();
  std::string out;
  switch (format) {
    // The last argument is the row stride: 3 pixels × 4 bytes = 12.
    case PictureFormat::Png: stbi_write_png_to_func(append_bytes, &out, 3, 2, 4, px.data(), 3 * 4); break;
    case PictureFormat::Bmp: stbi_write_bmp_to_func(append_bytes, &out, 3, 2, 4, px.data()); break;
    case PictureFormat::Jpeg: stbi_write_jpg_to_func(append_bytes, &out, 3, 2, 4, px.data(), 95); break;
    case PictureFormat::Webp: {
      std::uint8_t* bytes = nullptr;
      // libwebp allocates the output buffer itself, so it is copied into out before WebPFree
      // releases it.
      const std::size_t size = WebPEncodeLosslessRGBA(px.data(), 3, 2, 3 * 4, &bytes);
      out.assign(reinterpret_cast<const char*>(bytes), size);
      WebPFree(bytes);
      break;
    }
    case PictureFormat::Gif:
      // 1 × 1, one red pixel: header, two-colour table, image block.
      out = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                        "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                        35);
      break;
    default: break;
  }
  return out;
}

// Views the string's bytes as unsigned char without copying, so the span is valid only while s
// lives and is unchanged.
std::span<const unsigned char> bytes_of(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

TEST(PictureDecoders, EachRasterFormatDecodes) {
  struct Case {
    PictureFormat format;
    int width, height;
    bool exact;  // lossless: every pixel as written
  };
  // GIF is the only case whose size differs, since encode writes a fixed 1 × 1 file for it instead
  // of the fixture.
  const Case cases[] = {
      {PictureFormat::Png, 3, 2, true},  {PictureFormat::Bmp, 3, 2, true},  {PictureFormat::Webp, 3, 2, true},
      {PictureFormat::Jpeg, 3, 2, false}, {PictureFormat::Gif, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    const std::string file = encode(c.format);
    ASSERT_FALSE(file.empty());
    // The format is judged from the bytes alone, because no file name is passed.
    EXPECT_EQ(sniff_picture(bytes_of(file)), c.format);
    const auto picture = decode_raster(bytes_of(file));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    // Checking the length first keeps the element comparisons and the indexing in the lossy branch
    // within range.
    ASSERT_EQ(picture->rgba.size(), static_cast<std::size_t>(c.width * c.height * 4));
    if (c.format == PictureFormat::Gif) {
      EXPECT_EQ(picture->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255}));
    } else if (c.exact) {
      EXPECT_EQ(picture->rgba, fixture_pixels());
    } else {
      // JPEG is lossy, so only the first pixel's red and green are checked, each within 40 of the
      // value written.
      EXPECT_NEAR(picture->rgba[0], 255, 40);  // the red corner stays red
      EXPECT_NEAR(picture->rgba[1], 0, 40);
    }
  }
}

TEST(PictureDecoders, BrokenAndUnknownDataDoNotDecode) {
  // Thirty bytes keep the PNG signature but cut the file short. The plain text has no known
  // signature, and the empty string has no bytes at all. Each must give nullopt.
  const std::string truncated = encode(PictureFormat::Png).substr(0, 30);
  for (const std::string& bytes : {truncated, std::string("plain text"), std::string()}) {
    EXPECT_FALSE(decode_raster(bytes_of(bytes)).has_value());
  }
}

// The drawing is 10 × 10 with a half-opaque white rectangle over its left half. Rasterised at 20 ×
// 20 everything doubles, so the rectangle covers x < 10.
TEST(PictureDecoders, SvgFilesRasteriseInTheirProcessWithStraightAlpha) {
  TempDir dir;
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
      "<rect x='0' y='0' width='5' height='10' fill='#ffffff' fill-opacity='0.5'/></svg>";
  const auto file = dir.write("half.svg", svg);
  EXPECT_EQ(sniff_picture(bytes_of(svg)), PictureFormat::Svg);
  const SvgRasteriser rasteriser = default_svg_rasteriser();
  // go_on is false and stays false for every call in this test.
  const std::atomic<bool> go_on{false};
  // svg_file_size reads the drawing's own size; first is expected to be the width from its width
  // attribute.
  const auto size = svg_file_size(rasteriser, file, go_on);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->first, 10);
  const auto picture = rasterise_svg_file(rasteriser, file, 20, 20, go_on);
  ASSERT_TRUE(picture.has_value());
  // Pixel (2, 5) lies inside the rectangle: its offset is (5 × 20 + 2) × 4 = 408.
  const std::uint8_t* left = &picture->rgba[(5 * 20 + 2) * 4];
  EXPECT_EQ(left[0], 255);  // white, not the premultiplied grey
  EXPECT_EQ(left[3], 128);
  // Pixel (15, 5) lies right of x = 10, outside the rectangle, so it is fully transparent.
  const std::uint8_t* right = &picture->rgba[(5 * 20 + 15) * 4];
  EXPECT_EQ(right[3], 0);
  // Nothing from a file that is no drawing, a missing one, or without the process.
  const auto text = dir.write("text.svg", "plain text");
  EXPECT_FALSE(svg_file_size(rasteriser, text, go_on).has_value());
  EXPECT_FALSE(rasterise_svg_file(rasteriser, dir.path() / "missing.svg", 4, 4, go_on).has_value());
  // A rasteriser whose program does not exist must also give nothing, rather than fail in some
  // other way.
  EXPECT_FALSE(svg_file_size(SvgRasteriser{dir.path() / "no-such-program"}, file, go_on).has_value());
}

// Frames until the workers are done and their results are collected.
void settle_pictures(test::Headless& h, const std::function<void()>& body) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  h.frame(body);
  while ((h.ctx.pictures().loads_in_flight() > 0 || h.ctx.pictures().results_waiting()) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (h.ctx.pictures().results_waiting()) h.frame(body);
  }
  h.frame(body);
}

TEST(Pictures, FilesOfEveryFormatBecomeTextures) {
  TempDir dir;
  test::Headless h;
  test::RecordingTextures textures;
  // A recording store replaces the context's textures, so the test can read textures.made.
  h.ctx.set_textures(&textures);
  const std::pair<const char*, PictureFormat> files[] = {{"a.png", PictureFormat::Png},
                                                         {"b.jpg", PictureFormat::Jpeg},
                                                         {"c.gif", PictureFormat::Gif},
                                                         {"d.bmp", PictureFormat::Bmp},
                                                         {"e.webp", PictureFormat::Webp}};
  for (const auto& [name, format] : files) dir.write(name, encode(format));
  // This drawing has only a viewBox, yet its size is still expected to come out as 8 × 4.
  dir.write("f.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 4'><rect width='8' height='4' fill='red'/></svg>");
  std::vector<std::string> uris;
  for (const char* name : {"a.png", "b.jpg", "c.gif", "d.bmp", "e.webp", "f.svg"}) {
    uris.push_back("file://" + (dir.path() / name).string());
  }
  // Holds each widget's response from the last frame, which is the one the layout checks read.
  std::vector<Response> shown(uris.size());
  settle_pictures(h, [&] {
    for (std::size_t i = 0; i < uris.size(); ++i) shown[i] = picture(h.ctx, uris[i], PictureOptions{});
  });
  for (std::size_t i = 0; i < uris.size(); ++i) {
    SCOPED_TRACE(uris[i]);
    // A size of {0, 0} asks for the state only, without asking for pixels at some size.
    EXPECT_EQ(h.ctx.pictures().get(textures, uris[i], {0, 0}).state, PictureState::Ready);
  }
  EXPECT_EQ(shown[0].rect.GetSize(), ImVec2(3, 2));  // its own size when there is room
  EXPECT_EQ(shown[5].rect.GetSize(), ImVec2(8, 4));
  // Six images were drawn: one for each source.
  EXPECT_EQ(test::drawn_images().size(), 6u);
  // Detaching the store makes the context give back its textures, so an empty map shows none was
  // kept.
  h.ctx.set_textures(nullptr);
  EXPECT_TRUE(textures.made.empty());  // every texture given back
}

TEST(Pictures, UnservedSourcesShowTheFailureStateAndNothingElseChanges) {
  TempDir dir;
  test::Headless h;
  dir.write("broken.png", "\x89PNG\r\n\x1A\n not really");
  dir.write("good.png", encode(PictureFormat::Png));
  const std::string failing[] = {
      "file://" + (dir.path() / "missing.png").string(),
      "file://" + (dir.path() / "broken.png").string(),
      "https://example.invalid/a.png",
      "http://example.invalid/a.png",
      "data:image/png;base64,AAAA",
      "bytes://never-registered.png",
  };
  const std::string good = "file://" + (dir.path() / "good.png").string();
  settle_pictures(h, [&] {
    // Each source is drawn at 40 × 20 with alt text. Only the good one may end up as a drawn
    // image, which is what the count of one below checks.
    for (const std::string& uri : failing) picture(h.ctx, uri, {40, 20}, IM_COL32_WHITE, "alt");
    picture(h.ctx, good, {40, 20}, IM_COL32_WHITE, "alt");
  });
  for (const std::string& uri : failing) {
    SCOPED_TRACE(uri);
    EXPECT_EQ(h.ctx.pictures().get(h.ctx.textures(), uri, {0, 0}).state, PictureState::Failed);
  }
  EXPECT_EQ(h.ctx.pictures().get(h.ctx.textures(), good, {0, 0}).state, PictureState::Ready);
  EXPECT_EQ(test::drawn_images().size(), 1u);
}

// A valid one-bit BMP of any size: small to write and hold, while the
// decoder gives it four bytes a pixel.
std::string one_bit_bmp(int width, int height) {
  // Rows hold one bit per pixel, padded to whole 32-bit words. For example, width 2048 gives (2048
  // + 31) / 32 × 4 = 256 bytes.
  const std::uint32_t row = ((static_cast<std::uint32_t>(width) + 31) / 32) * 4;
  // The pixels start after both headers plus 8 bytes of palette, two entries of 4 bytes.
  const std::uint32_t offset = 14 + 40 + 8;
  const std::uint32_t size = offset + row * static_cast<std::uint32_t>(height);
  std::string out;
  const auto put = [&out](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  out += "BM";
  // File size, two reserved bytes set to zero, and the offset of the pixels.
  put(size, 4), put(0, 4), put(offset, 4);
  put(40, 4), put(static_cast<std::uint32_t>(width), 4), put(static_cast<std::uint32_t>(height), 4);
  // One plane, one bit per pixel, no compression, the size of the pixel data, two zero
  // resolutions, then two palette colours used and zero important.
  put(1, 2), put(1, 2), put(0, 4), put(row * static_cast<std::uint32_t>(height), 4), put(0, 4), put(0, 4);
  put(2, 4), put(0, 4);
  put(0x00000000, 4), put(0x00FFFFFF, 4);  // black, white
  // Filling to the full size writes every pixel byte as 0x55.
  out.resize(size, '\x55');
  return out;
}

// A reduced picture keeps the brightness of what it was reduced from.
double mean_red_of_first_row(const DecodedPicture& picture) {
  double sum = 0;
  for (int x = 0; x < picture.width; ++x) sum += picture.rgba[static_cast<std::size_t>(x) * 4];
  return sum / picture.width;
}

TEST(PictureDecoders, PicturesDecodedWholeAreReducedUpToTheirCap) {
  struct Case {
    int width, height;
    bool decodes;
    int kept_width, kept_height;
  };
  // The width is capped at 2048 and the height scales with it. For example, 8000 × 6250 becomes
  // 2048 × 6250 × 2048 / 8000 = 2048 × 1600. 8000 × 6250 is 50 000 000 source pixels and still
  // decodes, while 8001 × 6250 does not.
  const Case cases[] = {
      {2048, 2048, true, 2048, 2048}, {4096, 4096, true, 2048, 2048}, {4097, 4096, true, 2048, 2048},
      {16385, 1, true, 2048, 1},      {8000, 6250, true, 2048, 1600}, {8001, 6250, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string file = one_bit_bmp(c.width, c.height);
    const auto picture = decode_raster(bytes_of(file));
    ASSERT_EQ(picture.has_value(), c.decodes);
    if (!picture) continue;
    EXPECT_EQ(picture->width, c.kept_width);
    EXPECT_EQ(picture->height, c.kept_height);
    EXPECT_EQ(picture->source_width, c.width);
    EXPECT_EQ(picture->source_height, c.height);
    ASSERT_EQ(picture->rgba.size(), static_cast<std::size_t>(c.kept_width) * c.kept_height * 4);
    // The palette colours have no alpha, so pixel 0 must come out opaque.
    EXPECT_EQ(picture->rgba[3], 255);
    // 0x55 alternates black and white: reduced, a grey in between.
    if (c.kept_width < c.width) {
      EXPECT_NEAR(mean_red_of_first_row(*picture), 127.5, 1);
    }
  }
  // A drawing is rasterised only within the texture's bounds.
  TempDir dir;
  const auto svg = dir.write("small.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>");
  const SvgRasteriser rasteriser = default_svg_rasteriser();
  const std::atomic<bool> go_on{false};
  // Both failing sizes are just above 4096 × 4096 = 16 777 216 pixels: 4097 × 4096 is 16 781 312
  // and 16384 × 1025 is 16 793 600. A 16384 × 1 strip is allowed.
  EXPECT_FALSE(rasterise_svg_file(rasteriser, svg, 4097, 4096, go_on).has_value());
  EXPECT_FALSE(rasterise_svg_file(rasteriser, svg, 16384, 1025, go_on).has_value());
  EXPECT_TRUE(rasterise_svg_file(rasteriser, svg, 16384, 1, go_on).has_value());
  // The largest raster of a drawing with filters, which the library draws on
  // many threads, fits the process's memory.
  const auto blurred = dir.write("blurred.svg",
                                 "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                                 "<filter id='b'><feGaussianBlur stdDeviation='1'/></filter>"
                                 "<rect x='2' y='2' width='4' height='4' filter='url(#b)'/></svg>");
  // Checks that a filtered drawing at 4096 × 4096 still succeeds within the process's limits.
  EXPECT_TRUE(rasterise_svg_file(rasteriser, blurred, 4096, 4096, go_on).has_value());
}

// A photo-like picture in each format the decoders reduce while they
// decode; its red rises from left to right and its green from top to bottom.
std::string photo(PictureFormat format, int width, int height) {
  switch (format) {
    case PictureFormat::Jpeg:
      return ondrel::test::write_jpeg(
          width, height, [&](int y, std::uint8_t* row) { ondrel::test::photo_row(width, height, y, row); });
    case PictureFormat::Png:
      return ondrel::test::write_png(width, height, {.colour = 2, .compression = 1},
                                     [&](int y, std::uint8_t* row) { ondrel::test::photo_row(width, height, y, row); });
    case PictureFormat::Webp: {
      // write_webp takes the whole RGB buffer rather than a row callback, so every row is filled
      // first. The sizes are multiplied as size_t.
      std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
      for (int y = 0; y < height; ++y) {
        ondrel::test::photo_row(width, height, y, rgb.data() + static_cast<std::size_t>(y) * width * 3);
      }
      return ondrel::test::write_webp(width, height, rgb);
    }
    default: return {};
  }
}

TEST(PictureDecoders, PhotosAreReducedToWhatThePreviewDraws) {
  struct Case {
    PictureFormat format;
    int width, height;
    int kept_width, kept_height;
  };
  // Kept sizes keep the aspect. For example, 6000 × 4000 gives 4000 × 2048 / 6000 = 1365.3, kept
  // as 1365, and 4100 × 1000 gives 499.5, kept as 500.
  const Case cases[] = {
      {PictureFormat::Jpeg, 6000, 4000, 2048, 1365},  // a camera's photo
      {PictureFormat::Jpeg, 2400, 1200, 2048, 1024},  // a little too wide: scaled without DCT steps
      {PictureFormat::Png, 4100, 1000, 2048, 500},   {PictureFormat::Webp, 3000, 2000, 2048, 1365},
      {PictureFormat::Png, 1000, 1000, 1000, 1000},  // small enough: as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.format)) + ": " + std::to_string(c.width) + " x " +
                 std::to_string(c.height));
    const std::string file = photo(c.format, c.width, c.height);
    const auto picture = decode_raster(bytes_of(file));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, c.kept_width);
    EXPECT_EQ(picture->height, c.kept_height);
    EXPECT_EQ(picture->source_width, c.width);
    EXPECT_EQ(picture->source_height, c.height);
    ASSERT_EQ(picture->rgba.size(), static_cast<std::size_t>(c.kept_width) * c.kept_height * 4);
    // The same picture, smaller: each corner and the middle keep their colour.
    const auto at = [&](int x, int y) { return &picture->rgba[(static_cast<std::size_t>(y) * c.kept_width + x) * 4]; };
    const struct {
      int x, y;
    } points[] = {{0, 0}, {c.kept_width - 1, 0}, {0, c.kept_height - 1}, {c.kept_width / 2, c.kept_height / 2}};
    for (const auto& point : points) {
      const std::uint8_t* p = at(point.x, point.y);
      // The expected red is computed with integer division. At the right edge, for example, x =
      // 2047 gives 255 × 2047 / 2048 = 254. A tolerance of 12 allows for both the reduction and
      // JPEG loss.
      EXPECT_NEAR(p[0], 255 * point.x / c.kept_width, 12) << point.x << ", " << point.y;
      EXPECT_NEAR(p[1], 255 * point.y / c.kept_height, 12) << point.x << ", " << point.y;
      // Blue is expected near 128 at every point.
      EXPECT_NEAR(p[2], 128, 12);
      EXPECT_EQ(p[3], 255);
    }
  }
}

TEST(PictureDecoders, ATallPictureKeepsItsWidthWithinTheKeptPixels) {
  // Grey stripes one pixel wide, alternating 0 and 255 across a row 600 pixels wide.
  const auto stripes = [](int, std::uint8_t* row) {
    for (int x = 0; x < 600; ++x) row[x] = static_cast<std::uint8_t>(x % 2 * 255);
  };
  const std::string file = ondrel::test::write_png(600, 9000, {.colour = 0, .compression = 1}, stripes);
  const auto picture = decode_raster(bytes_of(file));
  ASSERT_TRUE(picture.has_value());
  // A 600 × 9000 picture is reduced by its pixel count rather than its width. The kept pixels stay
  // at or under kMaxKeptPixels, but no more than two columns' worth below it.
  EXPECT_LE(static_cast<std::int64_t>(picture->width) * picture->height, kMaxKeptPixels);
  EXPECT_GT(static_cast<std::int64_t>(picture->width) * picture->height, kMaxKeptPixels - 2 * picture->height);
  // The aspect of 9000 / 600 = 15 is kept within 0.05.
  EXPECT_NEAR(static_cast<double>(picture->height) / picture->width, 15.0, 0.05);
  EXPECT_NEAR(mean_red_of_first_row(*picture), 127.5, 1);
}

TEST(PictureDecoders, TransparentPixelsLendAReducedPixelNoColour) {
  // Transparent red and opaque blue, one pixel each: their average is blue.
  const auto row = [](int, std::uint8_t* out) {
    for (int x = 0; x < 4096; ++x) {
      // Even x is red with alpha 0 and odd x is blue with alpha 255.
      const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(x % 2 ? 0 : 255), 0,
                                     static_cast<std::uint8_t>(x % 2 ? 255 : 0),
                                     static_cast<std::uint8_t>(x % 2 ? 255 : 0)};
      std::memcpy(out + x * 4, pixel, 4);
    }
  };
  // Colour type 6 writes four bytes per pixel, matching the memcpy of four bytes per x above.
  const std::string file = ondrel::test::write_png(4096, 2, {.colour = 6}, row);
  const auto picture = decode_raster(bytes_of(file));
  ASSERT_TRUE(picture.has_value());
  // Halving the width averages each even/odd pair. Weighting the colour by alpha gives red 0 and
  // blue 255, while the alpha averages to about 128. An unweighted average would give red near
  // 128.
  ASSERT_EQ(picture->width, 2048);
  EXPECT_EQ(picture->rgba[0], 0);
  EXPECT_EQ(picture->rgba[2], 255);
  EXPECT_NEAR(picture->rgba[3], 128, 1);
}

TEST(PictureDecoders, EveryKindOfPngDecodesToRgba) {
  // 2 × 1 pictures of each colour type, and the RGBA they stand for.
  using ondrel::test::PngKind;
  struct Case {
    const char* name;
    PngKind kind;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> rgba;
  };
  // The 16-bit case keeps the high byte of each sample, for example 0x80 → 128. In the palette
  // case the transparent red keeps its colour and gets alpha 0.
  const Case cases[] = {
      {"grey", {.colour = 0}, {0, 200}, {0, 0, 0, 255, 200, 200, 200, 255}},
      {"grey, 1 bit", {.colour = 0, .depth = 1}, {0x40}, {0, 0, 0, 255, 255, 255, 255, 255}},
      {"grey and alpha", {.colour = 4}, {10, 20, 30, 40}, {10, 10, 10, 20, 30, 30, 30, 40}},
      {"RGB", {.colour = 2}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
      {"RGB, 16 bits",
       {.colour = 2, .depth = 16},
       {0, 0, 0xFF, 0xFF, 0, 0x80, 0xFF, 0xFF, 0, 0, 0, 0},
       {0, 255, 128, 255, 255, 0, 0, 255}},
      {"palette with transparency",
       {.colour = 3, .palette = {255, 0, 0, 0, 0, 255}, .transparency = {0, 255}},
       {0, 1},
       {255, 0, 0, 0, 0, 0, 255, 255}},
      {"RGBA, interlaced", {.colour = 6, .interlaced = true}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes its raw row bytes into a 2 × 1 file of its own kind.
    const std::string file = ondrel::test::write_png(
        2, 1, c.kind, [&](int, std::uint8_t* out) { std::memcpy(out, c.row.data(), c.row.size()); });
    const auto picture = decode_raster(bytes_of(file));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->rgba, c.rgba);
  }
}

TEST(PictureDecoders, HostilePicturesFailCleanlyOrComeReduced) {
  // A header that claims ten gigapixels, with nothing behind it.
  EXPECT_FALSE(decode_raster(bytes_of(ondrel::test::png_header_only(100000, 100000))).has_value());
  // As wide as a texture may be, valid: reduced.
  const std::string wide =
      ondrel::test::write_png(16384, 64, {.colour = 0}, [](int y, std::uint8_t* row) { std::memset(row, y, 16384); });
  const auto reduced = decode_raster(bytes_of(wide));
  ASSERT_TRUE(reduced.has_value());
  EXPECT_EQ(reduced->width, 2048);
  EXPECT_EQ(reduced->height, 8);
  // Cut in half: a PNG fails, a JPEG keeps what it has and the size it claims.
  const std::string png = photo(PictureFormat::Png, 2000, 1000);
  EXPECT_FALSE(decode_raster(bytes_of(png.substr(0, png.size() / 2))).has_value());
  const std::string jpeg = photo(PictureFormat::Jpeg, 3000, 1000);
  // A cut JPEG may or may not decode, so the sizes are checked only when it does.
  const auto cut = decode_raster(bytes_of(jpeg.substr(0, jpeg.size() / 2)));
  if (cut) {
    // When it does decode, the width is still reduced from 3000 to 2048 and source_height is the
    // 1000 the header claims.
    EXPECT_EQ(cut->width, 2048);
    EXPECT_EQ(cut->source_height, 1000);
  }
  // Only 200 bytes of a JPEG must not decode.
  EXPECT_FALSE(decode_raster(bytes_of(jpeg.substr(0, 200))).has_value());
}

TEST(Pictures, APictureBeyondTheCapShowsTheFailureFrameWithItsAltText) {
  TempDir dir;
  test::Headless h;
  // 8192 × 8192 is 67 108 864 pixels, above the 50 000 000 that the cap test shows still decoding.
  dir.write("huge.bmp", one_bit_bmp(8192, 8192));
  const std::string uri = "file://" + (dir.path() / "huge.bmp").string();
  Response shown;
  settle_pictures(h, [&] { shown = picture(h.ctx, uri, PictureOptions{.alt_text = "a huge picture"}); });
  EXPECT_EQ(h.ctx.pictures().get(h.ctx.textures(), uri, {0, 0}).state, PictureState::Failed);
  EXPECT_TRUE(test::drawn_images().empty());
  // The frame takes the size of its alternative text, not a picture's.
  const ImVec2 text = text_size(h.ctx, "a huge picture", h.ctx.style().text.small);
  // The failure frame measures the alt text in the small text style plus 8 on each axis.
  EXPECT_EQ(shown.rect.GetSize(), ImVec2(text.x + 8, text.y + 8));
}

TEST(Pictures, AnSvgThatCannotBeRasterisedFailsOnceAndShowsTheFailureFrame) {
  TempDir dir;
  test::Headless h;
  // Drawn at its own size, taller than any raster made.
  dir.write("tall.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='100000'/>");
  const std::string uri = "file://" + (dir.path() / "tall.svg").string();
  Response shown;
  const PictureOptions options{.alt_text = "a tall drawing"};
  settle_pictures(h, [&] { shown = picture(h.ctx, uri, options); });
  // One more frame after settling, to show that a failed drawing does not start another load.
  h.frame([&] { shown = picture(h.ctx, uri, options); });
  // Failed for good, also for a size that would fit: not tried again.
  EXPECT_EQ(h.ctx.pictures().get(h.ctx.textures(), uri, {0, 0}).state, PictureState::Failed);
  // Even a size that would fit stays Failed.
  EXPECT_EQ(h.ctx.pictures().get(h.ctx.textures(), uri, {4, 4}).state, PictureState::Failed);
  const ImVec2 text = text_size(h.ctx, "a tall drawing", h.ctx.style().text.small);
  EXPECT_EQ(shown.rect.GetSize(), ImVec2(text.x + 8, text.y + 8));
  EXPECT_TRUE(test::drawn_images().empty());
}

TEST(Pictures, AReducedPictureIsLaidOutAtItsOwnSize) {
  TempDir dir;
  test::Headless h;
  test::RecordingTextures textures;
  h.ctx.set_textures(&textures);
  dir.write("wide.png", photo(PictureFormat::Png, 2500, 500));
  const std::string uri = "file://" + (dir.path() / "wide.png").string();
  Response shown;
  // A max_size height of -1 leaves only the width of 5000 as room.
  settle_pictures(h, [&] { shown = picture(h.ctx, uri, PictureOptions{.max_size = {5000, -1}}); });
  const PictureView view = h.ctx.pictures().get(textures, uri, {0, 0});
  ASSERT_EQ(view.state, PictureState::Ready);
  // The view reports the source's size, 2500 × 500, while the texture holds the reduced pixels:
  // 500 × 2048 / 2500 = 409.6, kept as 410.
  EXPECT_EQ(view.size, ImVec2(2500, 500));
  const auto& texture = textures.made.at(view.texture);
  EXPECT_EQ(texture.width, 2048);
  EXPECT_EQ(texture.height, 410);
  // Scaled into the room by its own aspect, as a picture decoded whole.
  EXPECT_NEAR(shown.rect.GetWidth() / shown.rect.GetHeight(), 5.0f, 0.01f);
  h.ctx.set_textures(nullptr);
}

TEST(Pictures, AFailedPictureWithoutAltTextIsAnEmptyFrame) {
  test::Headless h;
  Response shown;
  // Drawn over two frames; the second frame's response is the one measured.
  h.frame([&] { shown = picture(h.ctx, "bytes://never-registered.png", PictureOptions{}); });
  h.frame([&] { shown = picture(h.ctx, "bytes://never-registered.png", PictureOptions{}); });
  const float line = h.ctx.style().text.small.size;
  // With no alt text the frame is 8 wide and one small line plus 8 tall.
  EXPECT_EQ(shown.rect.GetSize(), ImVec2(8, line + 8));
}

TEST(Pictures, RegisteredBytesKeepTheirFirstRegistration) {
  static const unsigned char kFirst[] = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
  static const unsigned char kSecond[] = "not a picture";
  Pictures pictures;
  // The second registration under the same name must not replace the first, which is a valid 4 × 4
  // drawing.
  pictures.register_bytes("bytes://x.svg", {kFirst, sizeof kFirst - 1});
  pictures.register_bytes("bytes://x.svg", {kSecond, sizeof kSecond - 1});
  HeadlessTextures textures;
  // get is called with no collect in between, so registered bytes are expected to be ready
  // straight away.
  const PictureView view = pictures.get(textures, "bytes://x.svg", {8, 8});
  EXPECT_EQ(view.state, PictureState::Ready);
  EXPECT_EQ(view.size, ImVec2(4, 4));
}

TEST(Pictures, RegisteredDrawingsAreDrawnBuiltInAndFailOutsideTheSubset) {
  // Both are SVG the SVG library draws; registered bytes are the program's
  // own drawings and must keep to the subset the built-in rasteriser knows.
  static const unsigned char kInside[] =
      "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8' fill='none' stroke='#ffffff'>"
      "<path d='M0 4h8'/></svg>";
  static const unsigned char kOutside[] =
      "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><g><rect width='8' height='8' "
      "fill='#ffffff'/></g></svg>";
  Pictures pictures;
  pictures.register_bytes("bytes://inside.svg", {kInside, sizeof kInside - 1});
  pictures.register_bytes("bytes://outside.svg", {kOutside, sizeof kOutside - 1});
  test::RecordingTextures textures;
  // Asked at 16 × 16, the 8 × 8 drawing is drawn at twice its size, so its line at y = 4 falls on
  // row 8.
  const PictureView inside = pictures.get(textures, "bytes://inside.svg", {16, 16});
  ASSERT_EQ(inside.state, PictureState::Ready);
  EXPECT_EQ(inside.size, ImVec2(8, 8));
  const auto& pixels = textures.made.at(inside.texture);
  ASSERT_EQ(pixels.rgba.size(), 16u * 16u * 4u);
  // Offsets are (row × 16 + column) × 4 + 3, the alpha byte of each pixel.
  EXPECT_EQ(pixels.rgba[(8 * 16 + 8) * 4 + 3], 255);  // on the line, drawn at twice the size
  EXPECT_EQ(pixels.rgba[(2 * 16 + 8) * 4 + 3], 0);
  // The drawing wrapped in a <g> is outside the subset the built-in rasteriser knows, and it
  // fails.
  EXPECT_EQ(pictures.get(textures, "bytes://outside.svg", {16, 16}).state, PictureState::Failed);
  pictures.release_textures(textures);
}

// Frames that draw `uris` at 40 × 40, each after collecting what finished,
// until every one is ready, failed or the time is up.
void draw_until_settled(Pictures& pictures, TextureStore& textures, const std::vector<std::string>& uris) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    pictures.collect(textures);
    bool settled = true;
    for (const std::string& uri : uris) settled &= pictures.get(textures, uri, {40, 40}).state != PictureState::Loading;
    if (settled || std::chrono::steady_clock::now() > deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(Pictures, AFileIsLoadedOnceHoweverItsPathIsSpelled) {
  TempDir dir;
  const auto file = dir.write("pic/a.png", encode(PictureFormat::Png));
  // The symlink is a sixth spelling of the same file.
  std::filesystem::create_symlink(file, dir.path() / "link.png");
  const std::string root = dir.path().string();
  const std::vector<std::string> uris = {
      "file://" + root + "/pic/a.png",   "file://" + root + "/pic/./a.png",      "file://" + root + "/pic/././a.png",
      "file://" + root + "//pic//a.png", "file://" + root + "/pic/../pic/a.png", "file://" + root + "/link.png",
  };
  Pictures pictures;
  test::RecordingTextures textures;
  draw_until_settled(pictures, textures, uris);
  for (const std::string& uri : uris) {
    SCOPED_TRACE(uri);
    const PictureView view = pictures.get(textures, uri, {40, 40});
    EXPECT_EQ(view.state, PictureState::Ready);
    EXPECT_EQ(view.size, ImVec2(3, 2));
  }
  // A single texture for all six spellings shows that the cache keys by the resolved file, not by
  // the URI text.
  EXPECT_EQ(textures.made.size(), 1u);
  pictures.release_textures(textures);
}

// A path is resolved on a worker, never in the frame (a hung mount would stop
// it there). Seen through /proc/thread-self/cwd, a path names a file only in
// a thread whose working folder holds it: here the drawing thread's, which
// the workers do not share.
TEST(Pictures, PathsAreResolvedOffTheDrawingThread) {
  TempDir dir;
  dir.write("drawing-thread/a.png", encode(PictureFormat::Png));
  std::filesystem::create_directories(dir.path() / "workers");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path() / "workers");
  // Created before the drawing thread unshares, so its workers keep the working folder set above,
  // the workers folder, which holds no a.png.
  Pictures pictures;  // its workers keep the process's working folder
  test::RecordingTextures textures;
  PictureState state = PictureState::Loading;
  int unshare_error = 0;
  std::thread drawing([&] {
    // unshare(CLONE_FS) gives only this thread a working folder of its own. errno is kept for the
    // skip below.
    if (::unshare(CLONE_FS) != 0) {
      unshare_error = errno;
      return;
    }
    std::filesystem::current_path(dir.path() / "drawing-thread");
    // Resolved in this thread the path would name drawing-thread/a.png. Resolved on a worker it
    // names workers/a.png, which does not exist, so Failed shows that the worker did the
    // resolving.
    draw_until_settled(pictures, textures, {"file:///proc/thread-self/cwd/a.png"});
    state = pictures.get(textures, "file:///proc/thread-self/cwd/a.png", {0, 0}).state;
  });
  drawing.join();
  // The process's working folder is restored before any skip or failure can end the test.
  std::filesystem::current_path(before);
  // Some sandboxes forbid a thread a working folder of its own.
  if (unshare_error != 0) GTEST_SKIP() << "no working folder of its own: " << std::strerror(unshare_error);
  EXPECT_EQ(state, PictureState::Failed);
  EXPECT_TRUE(textures.made.empty());
  pictures.release_textures(textures);
}

TEST(Pictures, PicturesNotOnScreenAreLetGoPastTheBudgetAndLoadAgainWhenDrawn) {
  TempDir dir;
  // 100 × 100 pictures, 40 000 bytes of pixels each; the budget holds two.
  std::vector<std::string> uris;
  for (int i = 0; i < 5; ++i) {
    // Each photo is 100 × 100 × 4 = 40 000 bytes of pixels.
    const auto file = dir.write("p" + std::to_string(i) + ".png", photo(PictureFormat::Png, 100, 100));
    uris.push_back("file://" + file.string());
  }
  // A budget of 80 000 bytes holds two pictures.
  Pictures pictures(2 * 40'000);
  test::RecordingTextures textures;
  const auto held_bytes = [&] {
    std::size_t bytes = 0;
    for (const auto& [texture, pixels] : textures.made) bytes += pixels.rgba.size();
    return bytes;
  };
  // Drawn one after the other, as a page scrolled past.
  for (const std::string& uri : uris) draw_until_settled(pictures, textures, {uri});
  pictures.collect(textures);
  EXPECT_LE(held_bytes(), 2u * 40'000);
  EXPECT_EQ(textures.made.size(), 2u);
  // The last one drawn stays; the first was let go, keeps its size for the
  // layout, and is loaded again once it is drawn.
  EXPECT_NE(pictures.get(textures, uris.back(), {40, 40}).texture, nullptr);
  // Asked at {0, 0}, the let-go picture still reports Ready and its source size, so the layout is
  // unchanged.
  const PictureView look = pictures.get(textures, uris.front(), {0, 0});
  EXPECT_EQ(look.state, PictureState::Ready);
  EXPECT_EQ(look.size, ImVec2(100, 100));
  // Asked at a size that needs pixels, the same picture starts loading again.
  EXPECT_EQ(pictures.get(textures, uris.front(), {40, 40}).state, PictureState::Loading);
  draw_until_settled(pictures, textures, {uris.front()});
  EXPECT_NE(pictures.get(textures, uris.front(), {40, 40}).texture, nullptr);
  // What is on screen stays, whatever it holds.
  draw_until_settled(pictures, textures, uris);
  pictures.collect(textures);
  for (const std::string& uri : uris) EXPECT_NE(pictures.get(textures, uri, {40, 40}).texture, nullptr) << uri;
  EXPECT_EQ(textures.made.size(), 5u);
  pictures.release_textures(textures);
}

TEST(Pictures, SvgFilesAreRasterisedOffTheGuiThreadAtTheSizeDrawn) {
  TempDir dir;
  const auto file = dir.write("red.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='4'>"
                              "<rect width='8' height='4' fill='#ff0000'/></svg>");
  const std::string uri = "file://" + file.string();
  Pictures pictures;
  test::RecordingTextures textures;
  // Its size first (the layout needs it), without pixels.
  PictureView view = pictures.get(textures, uri, {0, 0});
  while (view.state == PictureState::Loading) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pictures.collect(textures);
    view = pictures.get(textures, uri, {0, 0});
  }
  ASSERT_EQ(view.state, PictureState::Ready);
  EXPECT_EQ(view.size, ImVec2(8, 4));
  EXPECT_TRUE(textures.made.empty());
  // Drawing it asks the worker for pixels and returns at once.
  EXPECT_EQ(pictures.get(textures, uri, {16, 8}).state, PictureState::Loading);
  EXPECT_EQ(pictures.loads_in_flight(), 1);
  draw_until_settled(pictures, textures, {uri});
  view = pictures.get(textures, uri, {16, 8});
  ASSERT_EQ(view.state, PictureState::Ready);
  const auto& made = textures.made.at(view.texture);
  // The texture is made at the size asked, twice the drawing's own width, and its first pixel is
  // opaque red.
  EXPECT_EQ(made.width, 16);
  EXPECT_EQ(made.rgba[0], 255);
  EXPECT_EQ(made.rgba[3], 255);
  pictures.release_textures(textures);
}

TEST(Pictures, AnSvgThatRunsPastItsProcessorTimeFails) {
  TempDir dir;
  const auto file = dir.write("turbulence.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300'>"
                              "<filter id='f'><feTurbulence baseFrequency='0.01' numOctaves='1000000'/></filter>"
                              "<rect width='400' height='300' filter='url(#f)'/></svg>");
  const std::string uri = "file://" + file.string();
  SvgRasteriser rasteriser = default_svg_rasteriser();
  // A processor-time limit of 1 s, well inside draw_until_settled's 10 s deadline.
  rasteriser.cpu = std::chrono::seconds(1);
  Pictures pictures(Pictures::kDefaultBudget, rasteriser);
  test::RecordingTextures textures;
  draw_until_settled(pictures, textures, {uri});
  // Failed, as undecodable data: the widget shows its failure frame.
  EXPECT_EQ(pictures.get(textures, uri, {40, 40}).state, PictureState::Failed);
  EXPECT_TRUE(textures.made.empty());
}

// Drawings whose document went away end their rasteriser runs, queued or
// running, and hold up no drawing asked after them.
TEST(Pictures, DrawingsNoLongerWantedDoNotHoldUpTheNext) {
  TempDir dir;
  // Endless for the drawings named slow, the real rasteriser for the rest.
  const auto stand_in = dir.write("rasteriser", "#!/bin/sh\ncase \"$1\" in *slow*) exec sleep 120;; esac\nexec '" +
                                                    default_svg_rasteriser().program->string() + "' \"$@\"\n");
  // The script must be executable to be used as the rasteriser's program.
  std::filesystem::permissions(stand_in, std::filesystem::perms::owner_all);
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='4'/>";
  std::vector<std::string> slow;
  for (int i = 0; i < 3; ++i) slow.push_back("file://" + dir.write("slow" + std::to_string(i) + ".svg", svg).string());
  const std::string next = "file://" + dir.write("next.svg", svg).string();
  struct Case {
    const char* how;
    bool released;  // else no longer asked, as a closed document's
  };
  // In one case the textures are released; in the other the slow drawings are simply asked for no
  // more.
  for (const Case c : {Case{"textures released", true}, Case{"no longer asked", false}}) {
    SCOPED_TRACE(c.how);
    SvgRasteriser rasteriser{stand_in};
    // A 120 s wall limit is far past the test's 10 s deadline, so that limit does not end the slow
    // runs during the test.
    rasteriser.wall = std::chrono::seconds(120);
    Pictures pictures(Pictures::kDefaultBudget, rasteriser);
    test::RecordingTextures textures;
    for (int frame = 0; frame < 20; ++frame) {
      pictures.collect(textures);
      // Twenty frames of size requests for the three slow drawings, so their runs are queued or
      // running.
      for (const std::string& uri : slow) pictures.get(textures, uri, {0, 0});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(pictures.get(textures, slow[0], {0, 0}).state, PictureState::Loading);
    if (c.released) pictures.release_textures(textures);
    draw_until_settled(pictures, textures, {next});
    // next must be Ready within the 10 s deadline. That holds only if the 120 s slow runs neither
    // keep a worker busy nor stay queued ahead of it.
    EXPECT_EQ(pictures.get(textures, next, {40, 40}).state, PictureState::Ready);
    pictures.release_textures(textures);
  }
}

}  // namespace
}  // namespace ui
