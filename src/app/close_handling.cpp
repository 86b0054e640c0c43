#include "app/close_handling.hpp"

namespace ondrel {

void handle_close(App& app, ui::Context& ctx) {
  if (ctx.close_requested() && app.dirty) {
    ctx.cancel_close();
    app.close_dialog_open = true;
    ctx.request_repaint();
  }
}

}  // namespace ondrel
