// The program as it ships, for the real-window tests of its picture: every
// frame shown is also drawn whole into a picture of its own, which never
// reaches the window, and on SIGUSR1 the last of them is written to
// FOLDER/reference-N.ppm (N counting from 1) for the test to compare with
// the window. Built for the tests only; the program itself has no probe.
//   ondrel_picture_probe FOLDER
#define GLFW_INCLUDE_NONE
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_opengl3.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ondrel_app.hpp"

namespace {

// The whole picture of the last frame shown.
struct Reference {
  GLuint framebuffer = 0, texture = 0;
  int width = 0, height = 0;
};
Reference g_reference;  // the shell hands frames to a plain function

void draw_whole(const ImDrawData& frame, int width, int height) {
  Reference& r = g_reference;
  if (r.framebuffer == 0 || r.width != width || r.height != height) {
    if (r.framebuffer != 0) glDeleteFramebuffers(1, &r.framebuffer);
    if (r.texture != 0) glDeleteTextures(1, &r.texture);
    glGenTextures(1, &r.texture);
    glBindTexture(GL_TEXTURE_2D, r.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &r.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, r.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r.texture, 0);
    r.width = width;
    r.height = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, r.framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(const_cast<ImDrawData*>(&frame));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool write_reference(const std::filesystem::path& file) {
  const Reference& r = g_reference;
  if (r.framebuffer == 0) return false;
  std::vector<unsigned char> rgba(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, r.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const std::filesystem::path partial = file.string() + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", r.width, r.height);
  for (int y = r.height - 1; y >= 0; --y) {
    for (int x = 0; x < r.width; ++x) std::fwrite(&rgba[(static_cast<std::size_t>(y) * r.width + x) * 4], 1, 3, out);
  }
  std::fclose(out);
  std::filesystem::rename(partial, file);
  return true;
}

// Wraps the program: a frame after each SIGUSR1 writes the reference.
class PictureProbe final : public ui::Application {
 public:
  PictureProbe(std::unique_ptr<ui::Application> program, std::filesystem::path folder, ui::Context& ctx)
      : program_(std::move(program)), folder_(std::move(folder)) {
    waiter_ = std::thread([this, wake = ctx.repaint_from_any_thread()] {
      sigset_t usr1;
      sigemptyset(&usr1);
      sigaddset(&usr1, SIGUSR1);
      for (int signal = 0; sigwait(&usr1, &signal) == 0;) {
        requested_.fetch_add(1);
        wake();
      }
    });
    waiter_.detach();  // ends with the process
  }

  void update(ui::Context& ctx) override {
    program_->update(ctx);
    for (int due = requested_.load(); written_ < due;) {
      if (!write_reference(folder_ / ("reference-" + std::to_string(written_ + 1) + ".ppm"))) break;
      ++written_;
    }
  }

 private:
  std::unique_ptr<ui::Application> program_;
  std::filesystem::path folder_;
  std::atomic<int> requested_{0};
  int written_ = 0;
  std::thread waiter_;
};

}  // namespace

namespace ui {
void probe_frame_shown(const ImDrawData& frame, int width, int height) { draw_whole(frame, width, height); }
}  // namespace ui

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ondrel_picture_probe FOLDER\n");
    return 2;
  }
  // Taken by the probe's own thread only: every thread starts with it blocked.
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
  const std::filesystem::path folder = argv[1];
  const auto error = ui::run_native(ondrel::window_options(), [&folder](ui::Context& ctx) {
    return std::make_unique<PictureProbe>(ondrel::create_app(ctx), folder, ctx);
  });
  if (error) {
    std::fprintf(stderr, "Error: %s\n", error->c_str());
    return 1;
  }
  return 0;
}
