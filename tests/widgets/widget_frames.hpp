#pragma once
// Headless frames for the program's widgets: the program's fonts and icons
// installed, the light palette, and a pointer the test moves and clicks.
#include <functional>

#include "ui/draw_probe.hpp"
#include "ui/headless.hpp"
#include "theme/palette.hpp"
#include "widgets/icons.hpp"
#include "widgets/program_fonts.hpp"

namespace ondrel::test {

class WidgetFrames {
 public:
  WidgetFrames() {
    install_fonts(h.ctx, std::nullopt);
    register_icons(h.ctx);
    h.ctx.set_textures(&textures);
  }
  ~WidgetFrames() { h.ctx.set_textures(nullptr); }

  void frame(const std::function<void()>& body, float dt = 1.0f / 60.0f) { h.frame(body, dt); }
  void settle(const std::function<void()>& body) { h.settle(body); }
  // Moves there, presses and releases, a frame each.
  void click(ImVec2 pos, const std::function<void()>& body) {
    h.mouse.pos = pos;
    h.frame(body);
    h.mouse.down = true;
    h.frame(body);
    h.mouse.down = false;
    h.frame(body);
  }

  ui::test::Headless h;
  ui::test::RecordingTextures textures;
  Palette palette = light_palette;
};

}  // namespace ondrel::test
