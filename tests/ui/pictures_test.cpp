#include "ui/pictures.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <webp/encode.h>

#include <chrono>
#include <string>
#include <thread>

#include "ui/draw_probe.hpp"
#include "ui/headless.hpp"
#include "ui/picture.hpp"
#include "ui/text.hpp"
#include "support/temp_dir.hpp"

namespace ui {
namespace {

using ondrel::test::TempDir;

// A 3 × 2 picture: red, green, blue over white, black, half-transparent grey.
std::vector<std::uint8_t> fixture_pixels() {
  return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128};
}

void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string encode(PictureFormat format) {
  const auto px = fixture_pixels();
  std::string out;
  switch (format) {
    case PictureFormat::Png: stbi_write_png_to_func(append_bytes, &out, 3, 2, 4, px.data(), 3 * 4); break;
    case PictureFormat::Bmp: stbi_write_bmp_to_func(append_bytes, &out, 3, 2, 4, px.data()); break;
    case PictureFormat::Jpeg: stbi_write_jpg_to_func(append_bytes, &out, 3, 2, 4, px.data(), 95); break;
    case PictureFormat::Webp: {
      std::uint8_t* bytes = nullptr;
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

std::span<const unsigned char> bytes_of(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

TEST(PictureDecoders, EachRasterFormatDecodes) {
  struct Case {
    PictureFormat format;
    int width, height;
    bool exact;  // lossless: every pixel as written
  };
  const Case cases[] = {
      {PictureFormat::Png, 3, 2, true},  {PictureFormat::Bmp, 3, 2, true},  {PictureFormat::Webp, 3, 2, true},
      {PictureFormat::Jpeg, 3, 2, false}, {PictureFormat::Gif, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    const std::string file = encode(c.format);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(sniff_picture(bytes_of(file)), c.format);
    const auto picture = decode_raster(bytes_of(file));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    ASSERT_EQ(picture->rgba.size(), static_cast<std::size_t>(c.width * c.height * 4));
    if (c.format == PictureFormat::Gif) {
      EXPECT_EQ(picture->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255}));
    } else if (c.exact) {
      EXPECT_EQ(picture->rgba, fixture_pixels());
    } else {
      EXPECT_NEAR(picture->rgba[0], 255, 40);  // the red corner stays red
      EXPECT_NEAR(picture->rgba[1], 0, 40);
    }
  }
}

TEST(PictureDecoders, BrokenAndUnknownDataDoNotDecode) {
  const std::string truncated = encode(PictureFormat::Png).substr(0, 30);
  for (const std::string& bytes : {truncated, std::string("plain text"), std::string()}) {
    EXPECT_FALSE(decode_raster(bytes_of(bytes)).has_value());
  }
}

TEST(PictureDecoders, SvgRasterisesStraightAlpha) {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
      "<rect x='0' y='0' width='5' height='10' fill='#ffffff' fill-opacity='0.5'/></svg>";
  EXPECT_EQ(sniff_picture(bytes_of(svg)), PictureFormat::Svg);
  const auto size = svg_size(bytes_of(svg));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->first, 10);
  const auto picture = rasterise_svg(bytes_of(svg), 20, 20);
  ASSERT_TRUE(picture.has_value());
  const std::uint8_t* left = &picture->rgba[(5 * 20 + 2) * 4];
  EXPECT_EQ(left[0], 255);  // white, not the premultiplied grey
  EXPECT_EQ(left[3], 128);
  const std::uint8_t* right = &picture->rgba[(5 * 20 + 15) * 4];
  EXPECT_EQ(right[3], 0);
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
  h.ctx.set_textures(&textures);
  const std::pair<const char*, PictureFormat> files[] = {{"a.png", PictureFormat::Png},
                                                         {"b.jpg", PictureFormat::Jpeg},
                                                         {"c.gif", PictureFormat::Gif},
                                                         {"d.bmp", PictureFormat::Bmp},
                                                         {"e.webp", PictureFormat::Webp}};
  for (const auto& [name, format] : files) dir.write(name, encode(format));
  dir.write("f.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 4'><rect width='8' height='4' fill='red'/></svg>");
  std::vector<std::string> uris;
  for (const char* name : {"a.png", "b.jpg", "c.gif", "d.bmp", "e.webp", "f.svg"}) {
    uris.push_back("file://" + (dir.path() / name).string());
  }
  std::vector<Response> shown(uris.size());
  settle_pictures(h, [&] {
    for (std::size_t i = 0; i < uris.size(); ++i) shown[i] = picture(h.ctx, uris[i], PictureOptions{});
  });
  for (std::size_t i = 0; i < uris.size(); ++i) {
    SCOPED_TRACE(uris[i]);
    EXPECT_EQ(h.ctx.pictures().get(textures, uris[i], {0, 0}).state, PictureState::Ready);
  }
  EXPECT_EQ(shown[0].rect.GetSize(), ImVec2(3, 2));  // its own size when there is room
  EXPECT_EQ(shown[5].rect.GetSize(), ImVec2(8, 4));
  EXPECT_EQ(test::drawn_images().size(), 6u);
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
  const std::uint32_t row = ((static_cast<std::uint32_t>(width) + 31) / 32) * 4;
  const std::uint32_t offset = 14 + 40 + 8;
  const std::uint32_t size = offset + row * static_cast<std::uint32_t>(height);
  std::string out;
  const auto put = [&out](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  out += "BM";
  put(size, 4), put(0, 4), put(offset, 4);
  put(40, 4), put(static_cast<std::uint32_t>(width), 4), put(static_cast<std::uint32_t>(height), 4);
  put(1, 2), put(1, 2), put(0, 4), put(row * static_cast<std::uint32_t>(height), 4), put(0, 4), put(0, 4);
  put(2, 4), put(0, 4);
  put(0x00000000, 4), put(0x00FFFFFF, 4);  // black, white
  out.resize(size, '\x55');
  return out;
}

TEST(PictureDecoders, PicturesBeyondThePixelCapAreRefused) {
  struct Case {
    int width, height;
    bool decodes;
  };
  const Case cases[] = {
      {4096, 4096, true}, {4097, 4096, false}, {16384, 1024, true}, {16384, 1025, false}, {16385, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string file = one_bit_bmp(c.width, c.height);
    const auto picture = decode_raster(bytes_of(file));
    ASSERT_EQ(picture.has_value(), c.decodes);
    if (!picture) continue;
    EXPECT_EQ(picture->width, c.width);
    ASSERT_EQ(picture->rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    EXPECT_EQ(picture->rgba[3], 255);
  }
  // A drawing is rasterised only within the same bounds.
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
  EXPECT_FALSE(rasterise_svg(bytes_of(svg), 4097, 4096).has_value());
  EXPECT_FALSE(rasterise_svg(bytes_of(svg), 16384, 1025).has_value());
  EXPECT_TRUE(rasterise_svg(bytes_of(svg), 16384, 1).has_value());
}

TEST(Pictures, APictureBeyondTheCapShowsTheFailureFrameWithItsAltText) {
  TempDir dir;
  test::Headless h;
  dir.write("huge.bmp", one_bit_bmp(8192, 8192));
  const std::string uri = "file://" + (dir.path() / "huge.bmp").string();
  Response shown;
  settle_pictures(h, [&] { shown = picture(h.ctx, uri, PictureOptions{.alt_text = "a huge picture"}); });
  EXPECT_EQ(h.ctx.pictures().get(h.ctx.textures(), uri, {0, 0}).state, PictureState::Failed);
  EXPECT_TRUE(test::drawn_images().empty());
  // The frame takes the size of its alternative text, not a picture's.
  const ImVec2 text = text_size(h.ctx, "a huge picture", h.ctx.style().text.small);
  EXPECT_EQ(shown.rect.GetSize(), ImVec2(text.x + 8, text.y + 8));
}

TEST(Pictures, AFailedPictureWithoutAltTextIsAnEmptyFrame) {
  test::Headless h;
  Response shown;
  h.frame([&] { shown = picture(h.ctx, "bytes://never-registered.png", PictureOptions{}); });
  h.frame([&] { shown = picture(h.ctx, "bytes://never-registered.png", PictureOptions{}); });
  const float line = h.ctx.style().text.small.size;
  EXPECT_EQ(shown.rect.GetSize(), ImVec2(8, line + 8));
}

TEST(Pictures, RegisteredBytesKeepTheirFirstRegistration) {
  static const unsigned char kFirst[] = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
  static const unsigned char kSecond[] = "not a picture";
  Pictures pictures;
  pictures.register_bytes("bytes://x.svg", {kFirst, sizeof kFirst - 1});
  pictures.register_bytes("bytes://x.svg", {kSecond, sizeof kSecond - 1});
  HeadlessTextures textures;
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
  const PictureView inside = pictures.get(textures, "bytes://inside.svg", {16, 16});
  ASSERT_EQ(inside.state, PictureState::Ready);
  EXPECT_EQ(inside.size, ImVec2(8, 8));
  const auto& pixels = textures.made.at(inside.texture);
  ASSERT_EQ(pixels.rgba.size(), 16u * 16u * 4u);
  EXPECT_EQ(pixels.rgba[(8 * 16 + 8) * 4 + 3], 255);  // on the line, drawn at twice the size
  EXPECT_EQ(pixels.rgba[(2 * 16 + 8) * 4 + 3], 0);
  EXPECT_EQ(pictures.get(textures, "bytes://outside.svg", {16, 16}).state, PictureState::Failed);
  pictures.release_textures(textures);
}

}  // namespace
}  // namespace ui
