#include "app/ondrel_app.hpp"

#include <time.h>

#include <cstdlib>

#include "theme/cjk_fonts.hpp"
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
  return o;
}

namespace {

double clock_seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

OndrelApp::OndrelApp(App app) : app_(std::move(app)) {
  if (const char* path = std::getenv("ONDREL_FRAME_LOG")) frame_log_ = std::fopen(path, "w");
}

OndrelApp::~OndrelApp() {
  if (frame_log_ != nullptr) std::fclose(frame_log_);
}

void OndrelApp::update(ui::Context& ctx) {
  if (frame_log_ == nullptr) {
    ondrel::update(app_, markdown_, ctx);
    return;
  }
  const std::size_t chars = ctx.input().chars.size();
  const double cpu = clock_seconds(CLOCK_THREAD_CPUTIME_ID);
  ondrel::update(app_, markdown_, ctx);
  std::fprintf(frame_log_, "%.6f %.3f %zu %zu %d\n", clock_seconds(CLOCK_REALTIME),
               (clock_seconds(CLOCK_THREAD_CPUTIME_ID) - cpu) * 1e3, chars, app_.document.size(),
               app_.parsed_revision == app_.revision ? 1 : 0);
  std::fflush(frame_log_);
}

std::unique_ptr<ui::Application> create_app(ui::Context& ctx) {
  // The settings are not read yet: the first frame installs the fonts again
  // for the chosen Chinese font.
  install_fonts(ctx, detect_cjk_font());
  register_icons(ctx);
  // The picture loaders are part of the toolkit context from its creation.
  return std::make_unique<OndrelApp>(App::create());
}

}  // namespace ondrel
