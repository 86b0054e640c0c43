#include "ui/window_picture.hpp"

#define GLFW_INCLUDE_NONE
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_opengl3.h>

#include <utility>
#include <vector>

namespace ui {

#ifdef ONDREL_PICTURE_PROBE
// Test builds only (tests/window): each frame shown is also drawn whole
// elsewhere, the picture the window is compared with.
void probe_frame_shown(const ImDrawData& frame, int width, int height);
#endif

namespace {

// A part of the window in framebuffer pixels from the lower left corner.
struct PixelArea {
  GLint x = 0, y = 0;
  GLsizei width = 0, height = 0;
};

// Draws `frame` into the framebuffer bound, only inside `areas`; the parts
// drawn, for a back buffer of `height` rows.
std::vector<PixelArea> draw_areas(ImDrawData& frame, const std::vector<ImRect>& areas, int width, int height) {
  clip_to(frame, areas);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glEnable(GL_SCISSOR_TEST);
  std::vector<PixelArea> drawn;
  const ImVec2 scale = frame.FramebufferScale;
  for (const ImRect& area : areas) {
    const ImVec2 min = (area.Min - frame.DisplayPos) * scale, max = (area.Max - frame.DisplayPos) * scale;
    const PixelArea& pixels =
        drawn.emplace_back(static_cast<GLint>(min.x), height - static_cast<GLint>(max.y),
                           static_cast<GLsizei>(max.x - min.x), static_cast<GLsizei>(max.y - min.y));
    glScissor(pixels.x, pixels.y, pixels.width, pixels.height);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  ImGui_ImplOpenGL3_RenderDrawData(&frame);
  return drawn;
}

ImRect display_of(const ImDrawData& frame) { return {frame.DisplayPos, frame.DisplayPos + frame.DisplaySize}; }

}  // namespace

bool KeptPicture::bind(int width, int height) {
  const bool kept = framebuffer_ != 0 && width == width_ && height == height_;
  if (!kept) make(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return kept;
}

void KeptPicture::show(int back_height) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const int top = back_height - height_;
  glBlitFramebuffer(0, 0, width_, height_, 0, top, width_, top + height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void KeptPicture::release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  framebuffer_ = texture_ = 0;
  width_ = height_ = 0;
}

void KeptPicture::make(int width, int height) {
  release();
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  width_ = width;
  height_ = height;
}

WindowPicture::WindowPicture(GLFWwindow* window, ondrel::platform::BackBufferCopy copy)
    : window_(window), copy_(std::move(copy)) {
#ifdef ONDREL_PICTURE_PROBE_KEPT_ROAD
  copy_ = {};  // the test build of the road a system without the copy takes
#endif
}

void WindowPicture::show(ImDrawData& frame, const TextureRevisions& revisions) {
  int width = 0, height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
#ifdef ONDREL_PICTURE_PROBE
  probe_frame_shown(frame, width, height);
#endif
  if (copy_) {
    show_in_back_buffer(frame, revisions, width, height);
  } else {
    show_kept_picture(frame, revisions, width, height);
  }
}

void WindowPicture::show_in_back_buffer(ImDrawData& frame, const TextureRevisions& revisions, int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (back_size_ == std::pair(width, height)) {
    std::vector<ImRect> areas = shown_.changed_areas(frame, revisions);
    // The fingerprint differed: when no part is found, draw it all.
    if (areas.empty()) areas = {display_of(frame)};
    shown_.keep(frame, revisions);
    const std::vector<PixelArea> drawn = draw_areas(frame, areas, width, height);
    reveal();
    for (const PixelArea& a : drawn) copy_.copy(a.x, a.y, a.width, a.height);
    return;
  }
  // Another size, or a back buffer that holds nothing known: the swap makes
  // it take the window's size when the frame is drawn, which is asked of
  // the window system before and after, so the copy stays inside it.
  back_size_.reset();
  glfwSwapBuffers(window_);
  const std::pair<int, int> before = copy_.window_size();
  shown_.keep(frame, revisions);
  draw_areas(frame, {display_of(frame)}, width, height);
  const std::pair<int, int> after = copy_.window_size();
  reveal();
  if (before != after) {
    // Resized meanwhile: the back buffer's size is not known, a swap shows it whatever it is.
    glfwSwapBuffers(window_);
    return;
  }
  back_size_ = after;
  copy_.copy(0, 0, after.first, after.second);
}

void WindowPicture::show_kept_picture(ImDrawData& frame, const TextureRevisions& revisions, int width, int height) {
  std::vector<ImRect> areas = {display_of(frame)};
  if (picture_.bind(width, height)) areas = shown_.changed_areas(frame, revisions);
  if (areas.empty()) areas = {display_of(frame)};
  shown_.keep(frame, revisions);
  draw_areas(frame, areas, width, height);
  picture_.show(height);
  reveal();
  glfwSwapBuffers(window_);
}

void WindowPicture::reveal() {
  // Shown only once a complete frame is drawn, so nothing but that frame
  // appears in it (the mapping waits until the window is visible).
  if (std::exchange(revealed_, true)) return;
  glfwShowWindow(window_);
}

void WindowPicture::show_again() {
  int width = 0, height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
  if (!copy_) {
    if (picture_.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    picture_.show(height);
    glfwSwapBuffers(window_);
    return;
  }
  if (back_size_ == std::pair(width, height)) {
    copy_.copy(0, 0, width, height);
    return;
  }
  // The back buffer holds the last picture, at another size: a swap shows
  // it as it is, and leaves the next frame to take the window's size.
  back_size_.reset();
  glfwSwapBuffers(window_);
}

}  // namespace ui
