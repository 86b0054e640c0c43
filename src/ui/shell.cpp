#include "ui/shell.hpp"

#define GLFW_INCLUDE_NONE
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "ui/frame_fingerprint.hpp"
#include "ui/frame_pacing.hpp"
#include "ui/glyph_atlas_texture.hpp"
#include "ui/pictures.hpp"
#include "ui/store.hpp"
#include "ui/window_picture.hpp"
#include "ui/window_placement.hpp"

namespace ui {

namespace {

// The store is written at this interval while the window is open, and at exit.
constexpr double kStoreInterval = 30.0;
// Seconds without input or repaint requests before freed memory goes back.
constexpr double kTrimAfterQuiet = 1.0;

class GlTextures final : public TextureStore {
 public:
  explicit GlTextures(TextureRevisions& revisions) : revisions_(revisions) {}
  ImTextureID create(const std::uint8_t* rgba, int width, int height) override {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const auto id = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
    revisions_.changed(id);
    return id;
  }
  void destroy(ImTextureID texture) override {
    const auto name = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(texture));
    glDeleteTextures(1, &name);
    revisions_.forget(texture);
  }

 private:
  TextureRevisions& revisions_;
};

struct LoopState {
  Context* ctx = nullptr;
  bool input_seen = true;
  bool close_requested = false;
  bool exposed = false;  // the window system asked for its contents again
  // A dialog of another process is open: the program waits inside a frame
  // for its answer and takes no input; releases still count, so nothing
  // stays held down.
  bool in_dialog = false;
};

LoopState& state_of(GLFWwindow* window) { return *static_cast<LoopState*>(glfwGetWindowUserPointer(window)); }

void on_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
  LoopState& s = state_of(window);
  if (s.in_dialog && action != GLFW_RELEASE) return;
  ImGui_ImplGlfw_KeyCallback(window, key, scancode, action, mods);
  if (action == GLFW_PRESS || action == GLFW_REPEAT) {
    FrameInput& input = s.ctx->input();
    const int label = label_key(key, glfwGetKeyName(key, scancode));
    input.key_presses.push_back({key, mods, action == GLFW_REPEAT, input.chars.size(), label});
  }
  s.input_seen = true;
}

void on_char(GLFWwindow* window, unsigned int codepoint) {
  LoopState& s = state_of(window);
  if (s.in_dialog) return;
  ImGui_ImplGlfw_CharCallback(window, codepoint);
  s.ctx->input().chars.push_back(static_cast<char32_t>(codepoint));
  s.input_seen = true;
}

void on_any_input(GLFWwindow* window) { state_of(window).input_seen = true; }

void on_mouse_button(GLFWwindow* window, int button, int action, int mods) {
  if (state_of(window).in_dialog && action != GLFW_RELEASE) return;
  ImGui_ImplGlfw_MouseButtonCallback(window, button, action, mods);
  on_any_input(window);
}

void on_scroll(GLFWwindow* window, double x, double y) {
  if (state_of(window).in_dialog) return;
  ImGui_ImplGlfw_ScrollCallback(window, x, y);
  on_any_input(window);
}

void on_close(GLFWwindow* window) {
  // The program decides in its next frame whether the window really goes.
  glfwSetWindowShouldClose(window, GLFW_FALSE);
  LoopState& s = state_of(window);
  s.close_requested = true;
  s.input_seen = true;
}

std::string& last_glfw_error() {
  static std::string text;  // GLFW reports errors through a plain callback
  return text;
}

void on_glfw_error(int, const char* description) { last_glfw_error() = description ? description : "unknown"; }

struct GlfwSession {
  ~GlfwSession() { glfwTerminate(); }
};

// Everything the loop needs, made before it and undone by tear_down.
struct Session {
  GLFWwindow* window = nullptr;
  Context ctx;
  LoopState loop;
  TextureRevisions revisions;
  GlTextures textures{revisions};
  GlyphAtlasTexture atlas_texture;
  ScreenContents screen;
  std::optional<WindowPicture> picture;
  ondrel::platform::DialogOwner dialog_owner;
  std::unique_ptr<Application> app;
};

ImVec2 window_size(const WindowOptions& options, const std::optional<WindowGeometry>& stored) {
  const int width = stored ? stored->width : options.width;
  const int height = stored ? stored->height : options.height;
  return ImVec2(static_cast<float>(std::max(width, options.min_width)),
                static_cast<float>(std::max(height, options.min_height)));
}

// The work areas of the screens, the primary one first.
std::vector<ScreenArea> screen_areas() {
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  std::vector<ScreenArea> areas;
  for (int i = 0; i < count; ++i) {
    ScreenArea a;
    glfwGetMonitorWorkarea(monitors[i], &a.x, &a.y, &a.width, &a.height);
    areas.push_back(a);
  }
  return areas;
}

GLFWwindow* create_window(const WindowOptions& options, const StoreContents& saved) {
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  // Shown with its first complete frame, never as an empty rectangle.
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
  std::optional<WindowGeometry> placed = saved.window;
  if (placed) placed = fit_to_screens(*placed, options.min_width, options.min_height, screen_areas());
  const ImVec2 size = window_size(options, placed);
  GLFWwindow* window = glfwCreateWindow(static_cast<int>(size.x), static_cast<int>(size.y), options.title.c_str(),
                                        nullptr, nullptr);
  if (window == nullptr) return nullptr;
  glfwSetWindowSizeLimits(window, options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (placed && placed->has_position) glfwSetWindowPos(window, placed->x, placed->y);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(options.vsync ? 1 : 0);
  return window;
}

void install_callbacks(GLFWwindow* window) {
  // The only callbacks: they hand the toolkit's backend what it may take.
  glfwSetKeyCallback(window, on_key);
  glfwSetCharCallback(window, on_char);
  glfwSetMouseButtonCallback(window, on_mouse_button);
  glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) { on_any_input(w); });
  glfwSetScrollCallback(window, on_scroll);
  glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
    ImGui_ImplGlfw_CursorEnterCallback(w, entered);
    on_any_input(w);
  });
  glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
    ImGui_ImplGlfw_WindowFocusCallback(w, focused);
    on_any_input(w);
  });
  glfwSetWindowSizeCallback(window, [](GLFWwindow* w, int, int) { on_any_input(w); });
  glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) {
    state_of(w).exposed = true;
    on_any_input(w);
  });
  glfwSetWindowCloseCallback(window, on_close);
}

// Everything of the first frame that needs neither the window nor OpenGL:
// the fonts, the program, and frames drawn ahead (never shown, textures
// made headless and dropped) until no glyph is missing. It runs while the
// graphics driver loads, which is most of start-up. The program is made only
// once the window system has started: asking the system for its light/dark
// preference can write a cache file, and a start without a display writes
// nothing.
void prepare_first_frame(Session& s, const StoreContents& saved, ImVec2 display_size, const AppCreator& create,
                         std::future<bool> window_system) {
  s.ctx.fonts().rebuild();
  if (!window_system.get()) return;
  s.ctx.memory() = saved.memory;
  const std::string windows = settings_text(saved.windows);
  if (!windows.empty()) ImGui::LoadIniSettingsFromMemory(windows.c_str(), windows.size());
  s.app = create(s.ctx);
  s.ctx.io().DisplaySize = display_size;
  for (int i = 0; i < kStartupFrames - 1 && !s.ctx.window_should_close(); ++i) {
    s.ctx.begin_frame(1.0f / 60.0f);
    s.app->update(s.ctx);
    s.ctx.end_frame();
    if (s.ctx.frame_complete()) break;
  }
}

// The window and its context. The error text when it could not be made.
std::optional<std::string> open_window(Session& s, const WindowOptions& options, const StoreContents& saved) {
  s.window = create_window(options, saved);
  if (s.window == nullptr) return "could not create the window: " + last_glfw_error();
  s.loop.ctx = &s.ctx;
  glfwSetWindowUserPointer(s.window, &s.loop);
  install_callbacks(s.window);
  return std::nullopt;
}

// While a dialog of another process is open, inside a frame: the window
// answers the window system (the backend answers pings as it takes events),
// shows its last picture again when exposed, and takes no input, so the
// frame the dialog belongs to goes on as if no time had passed.
void wait_in_dialog(Session& s, double seconds) {
  s.loop.in_dialog = true;
  glfwWaitEventsTimeout(seconds);
  s.loop.in_dialog = false;
  if (std::exchange(s.loop.exposed, false)) s.picture->show_again();
}

void upload_atlas(Session& s) {
  ImFontAtlas& atlas = s.ctx.fonts().atlas();
  s.atlas_texture.upload(atlas, s.ctx.fonts().glyph_atlas().take_dirty_rows());
  s.revisions.changed(atlas.TexID);
}

// The toolkit's drawing in the window, once the first frame is prepared.
std::optional<std::string> attach_drawing(Session& s) {
  if (!ImGui_ImplGlfw_InitForOpenGL(s.window, false) || !ImGui_ImplOpenGL3_Init("#version 330")) {
    glfwDestroyWindow(s.window);
    s.window = nullptr;
    return "could not set up OpenGL 3.3 drawing";
  }
  s.ctx.set_textures(&s.textures);
  s.ctx.set_wake(glfwPostEmptyEvent);  // a finished picture or parse wakes the loop
  // The backend makes an RGBA copy and texture of whatever atlas it finds:
  // let it find a one-pixel stand-in, and give the real atlas one 8-bit
  // texture of ours.
  ImGuiIO& io = s.ctx.io();
  ImFontAtlas* const atlas = io.Fonts;
  ImFontAtlas stand_in;
  stand_in.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(sizeof(unsigned int)));
  *stand_in.TexPixelsRGBA32 = 0xFFFFFFFFu;
  stand_in.TexWidth = stand_in.TexHeight = 1;
  io.Fonts = &stand_in;
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  io.Fonts = atlas;
  s.ctx.set_atlas_uploader([&s] { upload_atlas(s); });
  upload_atlas(s);
  s.picture.emplace(s.window, ondrel::platform::back_buffer_copy());
  s.dialog_owner.window = glfwGetX11Window(s.window);
  s.dialog_owner.wait_events = [&s](double seconds) { wait_in_dialog(s, seconds); };
  s.dialog_owner.wake = glfwPostEmptyEvent;
  ondrel::platform::set_dialog_owner(&s.dialog_owner);
  return std::nullopt;
}

StoreContents snapshot(Session& s, const Store& store) {
  StoreContents contents;
  contents.memory = s.ctx.memory();
  WindowGeometry geometry;
  glfwGetWindowPos(s.window, &geometry.x, &geometry.y);
  glfwGetWindowSize(s.window, &geometry.width, &geometry.height);
  geometry.has_position = true;
  contents.window = geometry;
  contents.windows = floating_windows(ImGui::SaveIniSettingsToMemory(), store.window_names());
  return contents;
}

void draw_frame(Session& s, double now, double last_frame) {
  s.ctx.set_close_requested(s.loop.close_requested);
  s.loop.close_requested = false;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  s.ctx.begin_frame(static_cast<float>(std::max(now - last_frame, 1e-4)));
  s.app->update(s.ctx);
  s.ctx.end_frame();
}

void take_events(const EventWait& wait) {
  if (wait.kind == EventWait::Timeout) glfwWaitEventsTimeout(wait.seconds);
  if (wait.kind == EventWait::Forever) {
    glfwWaitEvents();
  } else {
    glfwPollEvents();
  }
}

// Frames until the program lets the window go.
void run_loop(Session& s, Store& store) {
  int settle = kSettleFrames;
  bool presented = false;
  int hidden = 0;
  bool trim_due = false;  // memory was freed since the heap was last trimmed
  double last_busy = 0;   // the last frame for input, a repaint request or new fonts
  int trimmed_after = 0;  // font rebuilds
  double last_frame = glfwGetTime();
  double last_store = last_frame;
  for (;;) {
    FrameDemand demand{settle, s.loop.input_seen, s.ctx.repaint_requested(), s.ctx.next_timed_repaint(),
                       glfwGetTime() - last_frame};
    const EventWait wait = event_wait(demand);
    // Baking fonts frees most of what it took, on its own threads' heaps, and
    // a large edit or document frees what it replaced: hand that back when
    // no frame is due, once the program has had nothing to do for a while
    // (a caret blink's frame is no work), so typing pays no trim per key.
    if (s.ctx.fonts().rebuild_count() != trimmed_after) {
      trim_due = true;
      trimmed_after = s.ctx.fonts().rebuild_count();
    }
    const bool quiet = wait.kind == EventWait::Forever || glfwGetTime() - last_busy >= kTrimAfterQuiet;
    if (trim_due && wait.kind != EventWait::Poll && quiet) {
      ondrel::platform::return_free_memory();
      trim_due = false;
    }
    take_events(wait);
    const double now = glfwGetTime();
    demand = {settle, s.loop.input_seen, s.ctx.repaint_requested(), s.ctx.next_timed_repaint(), now - last_frame};
    s.loop.input_seen = false;
    const FrameDecision decision = decide_frame(demand);
    settle = decision.settle;
    if (!decision.draw) continue;
    if (demand.input || demand.repaint) {
      trim_due = true;
      last_busy = now;
    }

    draw_frame(s, now, last_frame);
    last_frame = now;
    const AfterFrame after = after_frame({presented, !s.ctx.frame_complete(), s.ctx.frame_count(),
                                          s.ctx.window_should_close(), hidden});
    if (after.close) return;
    if (!after.present) {
      ++hidden;
      continue;
    }
    hidden = 0;
    if (now - last_store >= kStoreInterval) {
      store.write_async(snapshot(s, store));
      last_store = now;
    }
    if (std::exchange(s.loop.exposed, false)) {
      s.screen.lost();
      s.picture->lost();
    }
    // A frame that would show what is on screen already costs no raster.
    if (!s.screen.present(draw_data_fingerprint(*ImGui::GetDrawData(), s.revisions))) continue;
    presented = true;
    s.picture->show(*ImGui::GetDrawData(), s.revisions);
  }
}

void tear_down(Session& s, Store& store) {
  ondrel::platform::set_dialog_owner(nullptr);
  store.write_async(snapshot(s, store));
  store.finish();
  s.app.reset();
  s.atlas_texture.release();
  if (s.picture) s.picture->release();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  s.ctx.set_textures(nullptr);
  glfwDestroyWindow(s.window);
}

}  // namespace

std::optional<std::string> run_native(const WindowOptions& options, const AppCreator& create) {
  glfwSetErrorCallback(on_glfw_error);
  GlfwSession glfw;  // terminated last, after the session's textures
  Store store(options.app_name, options.floating_windows);
  StoreContents saved = store.load();
  // A damaged record must not ask for a window the toolkit cannot make.
  saved.window = usable_geometry(saved.window, options.min_width, options.min_height);
  Session session;
  std::promise<bool> window_system;
  std::thread preparing(prepare_first_frame, std::ref(session), std::cref(saved), window_size(options, saved.window),
                        std::cref(create), window_system.get_future());
  std::optional<std::string> error;
  const bool started = glfwInit();
  window_system.set_value(started);
  if (!started) {
    error = "could not start the window system: " + last_glfw_error();
  } else {
    error = open_window(session, options, saved);
  }
  preparing.join();
  if (!error) error = attach_drawing(session);
  if (error) return error;
  run_loop(session, store);
  tear_down(session, store);
  return std::nullopt;
}

}  // namespace ui
