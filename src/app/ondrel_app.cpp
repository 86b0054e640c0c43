#include "app/ondrel_app.hpp"

#include "labels/labels.hpp"
#include "theme/cjk_fonts.hpp"
#include "documents/initial_app.hpp"
#include "widgets/icons.hpp"
#include "widgets/program_fonts.hpp"
#include "app/frame_update.hpp"

namespace ondrel {

ui::WindowOptions window_options() {
  ui::WindowOptions o;
  o.app_name = "Ondrel";
  o.title = "Ondrel";
  o.app_id = "Ondrel";
  o.width = 1180;
  o.height = 780;
  o.min_width = 760;
  o.min_height = 480;
  o.vsync = false;
  // The settings window keeps its place under its title, in either language.
  for (const Language language : {Language::English, Language::Chinese}) {
    o.floating_windows.emplace_back(labels_for(language)[label::kSettingsTitle]);
  }
  return o;
}

OndrelApp::OndrelApp(App app, ui::Context& ctx) : app_(std::move(app)), folders_(ctx.repaint_from_any_thread()) {}

void OndrelApp::update(ui::Context& ctx) { ondrel::update(app_, markdown_, folders_, ctx); }

std::unique_ptr<ui::Application> create_app(ui::Context& ctx) {
  // The settings are not read yet: the first frame installs the fonts again
  // for the chosen Chinese font.
  install_fonts(ctx, detect_cjk_font());
  register_icons(ctx);
  // The picture loaders are part of the toolkit context from its creation.
  return std::make_unique<OndrelApp>(initial_app(), ctx);
}

}  // namespace ondrel
