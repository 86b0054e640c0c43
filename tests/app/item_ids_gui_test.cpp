// Every interactive item of the whole program, all panels and the settings
// window shown, has an id of its own: two that shared one would share their
// presses, animations and tooltip clocks.
#include <gtest/gtest.h>

#include "ui/response.hpp"
#include "app/app_frames.hpp"

namespace ondrel {
namespace {

TEST(ItemIds, NoTwoInteractiveItemsShareAnId) {
  test::AppFrames f;
  f.app.settings.show_file_panel = f.app.settings.show_outline_panel = f.app.settings.show_preview_panel = true;
  f.app.settings_open = true;
  f.app.document.replace("# One\n\n## Two\n\n[a link](https://example.com) and [another](https://example.org)\n");
  ui::record_items(f.ctx, true);
  for (int i = 0; i < 5; ++i) f.frame();
  ASSERT_GT(ui::recorded_items(f.ctx).size(), 30u);
  for (const ui::ItemRecord* twin : ui::duplicate_items(f.ctx)) {
    ADD_FAILURE() << "shared id: \"" << twin->name << "\" in " << twin->window;
  }
  // The settings page's switches and the top bar's buttons are found by name.
  EXPECT_NE(ui::find_item(f.ctx, "show_preview_panel"), nullptr);
  EXPECT_NE(ui::find_item(f.ctx, "Save"), nullptr);
}

}  // namespace
}  // namespace ondrel
