#include "ui/shell.hpp"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>

#include "platform/platform.hpp"
#include "ui/pictures.hpp"
#include "ui/store.hpp"

namespace ui {

namespace {

// Frames drawn after input settles hover and layout changes.
constexpr int kSettleFrames = 3;
// The store is written at this interval while the window is open, and at exit.
constexpr double kStoreInterval = 30.0;
// Frames that may be drawn without being shown while the fonts settle.
constexpr int kStartupFrames = 4;

class GlTextures final : public TextureStore {
 public:
  ImTextureID create(const std::uint8_t* rgba, int width, int height) override {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
  }
  void destroy(ImTextureID texture) override {
    const auto name = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(texture));
    glDeleteTextures(1, &name);
  }
};

struct LoopState {
  Context* ctx = nullptr;
  bool input_seen = true;
  bool close_requested = false;
};

LoopState& state_of(GLFWwindow* window) { return *static_cast<LoopState*>(glfwGetWindowUserPointer(window)); }

void on_key(GLFWwindow* window, int key, int, int action, int mods) {
  LoopState& s = state_of(window);
  if (action == GLFW_PRESS || action == GLFW_REPEAT) {
    FrameInput& input = s.ctx->input();
    input.key_presses.push_back({key, mods, action == GLFW_REPEAT, input.chars.size()});
  }
  s.input_seen = true;
}

void on_char(GLFWwindow* window, unsigned int codepoint) {
  LoopState& s = state_of(window);
  s.ctx->input().chars.push_back(static_cast<char32_t>(codepoint));
  s.input_seen = true;
}

void on_any_input(GLFWwindow* window) { state_of(window).input_seen = true; }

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

}  // namespace

std::optional<std::string> run_native(const WindowOptions& options, const AppCreator& create) {
  glfwSetErrorCallback(on_glfw_error);
  if (!glfwInit()) return "could not start the window system: " + last_glfw_error();
  GlfwSession session;

  Store store(options.app_name);
  const StoreContents saved = store.load();

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
  const int width = saved.window ? saved.window->width : options.width;
  const int height = saved.window ? saved.window->height : options.height;
  GLFWwindow* window = glfwCreateWindow(std::max(width, options.min_width), std::max(height, options.min_height),
                                        options.title.c_str(), nullptr, nullptr);
  if (window == nullptr) return "could not create the window: " + last_glfw_error();
  glfwSetWindowSizeLimits(window, options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (saved.window && saved.window->has_position) glfwSetWindowPos(window, saved.window->x, saved.window->y);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(options.vsync ? 1 : 0);

  Context ctx;
  LoopState loop;
  loop.ctx = &ctx;
  glfwSetWindowUserPointer(window, &loop);
  // Ours first: the backend chains to the callbacks it finds installed.
  glfwSetKeyCallback(window, on_key);
  glfwSetCharCallback(window, on_char);
  glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int, int, int) { on_any_input(w); });
  glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) { on_any_input(w); });
  glfwSetScrollCallback(window, [](GLFWwindow* w, double, double) { on_any_input(w); });
  glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int) { on_any_input(w); });
  glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { on_any_input(w); });
  glfwSetWindowSizeCallback(window, [](GLFWwindow* w, int, int) { on_any_input(w); });
  glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { on_any_input(w); });
  glfwSetWindowCloseCallback(window, on_close);
  if (!ImGui_ImplGlfw_InitForOpenGL(window, true) || !ImGui_ImplOpenGL3_Init("#version 330")) {
    glfwDestroyWindow(window);
    return "could not set up OpenGL 3.3 drawing";
  }
  GlTextures textures;
  ctx.set_textures(&textures);
  ctx.set_wake(glfwPostEmptyEvent);  // a finished picture or parse wakes the loop
  ctx.set_atlas_uploader([] {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  });
  ctx.memory() = saved.memory;
  if (!saved.imgui_ini.empty()) ImGui::LoadIniSettingsFromMemory(saved.imgui_ini.c_str(), saved.imgui_ini.size());

  std::unique_ptr<Application> app = create(ctx);
  glfwShowWindow(window);

  int settle = kSettleFrames;
  bool presented = false;
  double last_frame = glfwGetTime();
  double last_store = last_frame;
  const auto snapshot = [&] {
    StoreContents contents;
    contents.memory = ctx.memory();
    WindowGeometry geometry;
    glfwGetWindowPos(window, &geometry.x, &geometry.y);
    glfwGetWindowSize(window, &geometry.width, &geometry.height);
    geometry.has_position = true;
    contents.window = geometry;
    contents.imgui_ini = ImGui::SaveIniSettingsToMemory();
    return contents;
  };

  for (;;) {
    const bool want_frame = settle > 0 || ctx.repaint_requested() || loop.input_seen;
    if (want_frame) {
      glfwPollEvents();
    } else if (std::optional<double> timer = ctx.next_timed_repaint()) {
      const double waited = glfwGetTime() - last_frame;
      if (*timer - waited > 0) glfwWaitEventsTimeout(*timer - waited);
      glfwPollEvents();
    } else {
      glfwWaitEvents();
    }
    const double now = glfwGetTime();
    if (loop.input_seen) {
      settle = kSettleFrames;
      loop.input_seen = false;
    }
    const std::optional<double> timer = ctx.next_timed_repaint();
    const bool timer_due = timer && *timer <= now - last_frame;
    if (settle <= 0 && !ctx.repaint_requested() && !timer_due) continue;
    settle = std::max(0, settle - 1);

    ctx.set_close_requested(loop.close_requested);
    loop.close_requested = false;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ctx.begin_frame(static_cast<float>(std::max(now - last_frame, 1e-4)));
    last_frame = now;
    app->update(ctx);
    ctx.end_frame();

    // Until the first frame has every font it asked for, stand-in sizes
    // would flash: draw again at once instead of showing it.
    if (!presented && ctx.fonts().needs_rebuild() && ctx.frame_count() < kStartupFrames) continue;
    presented = true;

    int fb_width = 0, fb_height = 0;
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    glViewport(0, 0, fb_width, fb_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window);

    if (ctx.window_should_close()) break;
    if (now - last_store >= kStoreInterval) {
      store.write_async(snapshot());
      last_store = now;
    }
  }

  store.write_async(snapshot());
  store.finish();
  app.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ctx.set_textures(nullptr);
  glfwDestroyWindow(window);
  return std::nullopt;
}

}  // namespace ui
