#pragma once
// The native window: GLFW with an OpenGL 3.3 context, an event-driven loop
// (no frame and no CPU while nothing happens), close requests the program
// may cancel, and a store of window geometry and per-widget memory kept
// between runs.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/context.hpp"

namespace ui {

struct WindowOptions {
  std::string app_name;  // names the shell's store
  std::string title;
  std::string app_id;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool vsync = true;
  // The toolkit's floating windows whose place and size outlive a run.
  std::vector<std::string> floating_windows;
};

class Application {
 public:
  virtual ~Application() = default;
  virtual void update(Context& ctx) = 0;
};

using AppCreator = std::function<std::unique_ptr<Application>(Context& ctx)>;

// Opens the window, calls `create` once the context exists, then `update` for
// every frame until the window closes. `create` and the first, unseen frames
// run on a start-up thread while the window opens; it is joined before any
// frame is shown. The error text when the shell could not start (no display,
// no OpenGL); nothing when it ran and closed.
std::optional<std::string> run_native(const WindowOptions& options, const AppCreator& create);

}  // namespace ui
