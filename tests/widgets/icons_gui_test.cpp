/*
 * Checks the icon table and the way icons reach the screen. Each record must sit at its own id and
 * carry a uri built from its name, and every embedded drawing must rasterise through the picture
 * cache to white ink. Registration must leave bytes already under a uri alone, ids past the table
 * must fall back to the x icon, and tinted draws must share one texture per pixel size with the
 * tint carried as the image colour.
 */
#include "widgets/icons.hpp"

#include <gtest/gtest.h>

#include <set>

#include "ui/pictures.hpp"
#include "widgets/color.hpp"
#include "widgets/widget_frames.hpp"

namespace ondrel {
namespace {

using test::WidgetFrames;

TEST(Icons, TableFollowsTheIdsAndTheUriPattern) {
  std::set<std::string_view> uris;
  // Each record sits at the index equal to its own id, and its uri comes from its name alone, so a
  // rename changes the uri with it.
  for (std::size_t i = 0; i < icon_table.size(); ++i) {
    const IconRecord& r = icon_table[i];
    EXPECT_EQ(static_cast<std::size_t>(r.icon), i);
    EXPECT_EQ(r.uri, "bytes://ondrel-icon-" + std::string(r.name) + ".svg");
    uris.insert(r.uri);
  }
  // The set drops duplicates, so this count fails both when two names collide and when the table
  // grows or shrinks.
  EXPECT_EQ(uris.size(), 58u);
  EXPECT_EQ(icon_record(Icon::SettingsIcon).name, "settings");
  EXPECT_EQ(icon_record(Icon::RotateCcw).name, "rotate-ccw");
  EXPECT_EQ(icon_record(Icon::AlignLeft).uri, "bytes://ondrel-icon-align-left.svg");
}

TEST(Icons, EveryUriRasterisesToAWhiteDrawing) {
  WidgetFrames f;
  for (const IconRecord& r : icon_table) {
    SCOPED_TRACE(r.name);
    const std::string_view svg(reinterpret_cast<const char*>(icon_svg(r.icon).data()), icon_svg(r.icon).size());
    // A drawing may not hand its colour to currentColor; the pixel checks below test only the
    // colour its own bytes give.
    EXPECT_EQ(svg.find("currentColor"), std::string_view::npos);
    // Asked at 24 by 24 through the recording textures, the picture must be ready in this same
    // call, with no frame in between.
    const ui::PictureView view = f.h.ctx.pictures().get(f.textures, r.uri, {24, 24});
    ASSERT_EQ(view.state, ui::PictureState::Ready);
    EXPECT_EQ(view.size, ImVec2(24, 24));
    const auto& pixels = f.textures.made.at(view.texture);
    int inked = 0;
    for (std::size_t p = 0; p < pixels.rgba.size(); p += 4) {
      // Fully transparent pixels carry no ink, and their colour channels are not checked.
      if (pixels.rgba[p + 3] == 0) continue;
      ++inked;
      // Straight alpha: white wherever there is ink, so a tint shows as itself.
      ASSERT_EQ(pixels.rgba[p], 255);
      ASSERT_EQ(pixels.rgba[p + 1], 255);
      ASSERT_EQ(pixels.rgba[p + 2], 255);
    }
    // More than ten inked pixels rules out a drawing that rasterised to nothing or next to
    // nothing.
    EXPECT_GT(inked, 10);
  }
}

TEST(Icons, RegistrationKeepsBytesAlreadyPresent) {
  ui::test::Headless h;
  // A five by three drawing of the test's own, registered before the icons under the uri the table
  // uses for bold.
  static const unsigned char kOwn[] = "<svg xmlns='http://www.w3.org/2000/svg' width='5' height='3'/>";
  h.ctx.pictures().register_bytes("bytes://ondrel-icon-bold.svg", {kOwn, sizeof kOwn - 1});
  register_icons(h.ctx);
  EXPECT_EQ(h.ctx.pictures().get(h.ctx.textures(), "bytes://ondrel-icon-bold.svg", {5, 3}).size, ImVec2(5, 3));
  // Both calls ask for the same size, so the different sizes returned show that bold kept the
  // bytes registered first while italic got the table's drawing.
  EXPECT_EQ(h.ctx.pictures().get(h.ctx.textures(), "bytes://ondrel-icon-italic.svg", {5, 3}).size, ImVec2(24, 24));
}

TEST(Icons, IdsOutsideTheTableDrawX) {
  EXPECT_EQ(icon_record(static_cast<Icon>(57)).uri, "bytes://ondrel-icon-x.svg");
  EXPECT_EQ(icon_record(static_cast<Icon>(58)).uri, "bytes://ondrel-icon-x.svg");
  EXPECT_EQ(icon_record(static_cast<Icon>(255)).uri, "bytes://ondrel-icon-x.svg");
  WidgetFrames f;
  // An id far past the table still draws exactly one image, and its texture is the one the x icon
  // gets at 20 pixels.
  f.frame([&] { icon(f.h.ctx, static_cast<Icon>(200), f.palette.text, 20); });
  const auto images = ui::test::drawn_images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].texture, f.h.ctx.pictures().get(f.textures, "bytes://ondrel-icon-x.svg", {20, 20}).texture);
}

TEST(Icons, TintedIconsShowExactlyTheirTintsAtExactlyTheirSize) {
  WidgetFrames f;
  ui::Response a, b;
  f.frame([&] {
    // A size that is not a whole number of pixels, so the checks below show the rect is not
    // rounded.
    a = icon(f.h.ctx, Icon::Bold, f.palette.text_secondary, 17.48f);
    b = icon(f.h.ctx, Icon::Bold, f.palette.accent, 17.48f);
  });
  EXPECT_FLOAT_EQ(a.rect.GetWidth(), 17.48f);
  EXPECT_FLOAT_EQ(a.rect.GetHeight(), 17.48f);
  const auto images = ui::test::drawn_images();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].color, to_imgui(f.palette.text_secondary));
  EXPECT_EQ(images[1].color, to_imgui(f.palette.accent));
  EXPECT_FLOAT_EQ(images[0].rect.GetWidth(), 17.48f);
  // One raster per pixel size, white: texture × tint is the tint.
  EXPECT_EQ(images[0].texture, images[1].texture);
}

}  // namespace
}  // namespace ondrel
