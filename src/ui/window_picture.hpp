#pragma once
// How a frame reaches the window. Only the parts of a frame that differ
// from the picture shown are drawn (ui/frame_fingerprint); the rest of the
// picture is kept between frames, in one of two places:
//
// - the back buffer itself, where the system can copy part of it to the
//   window and leave it as it was (platform::back_buffer_copy). Such a
//   copy never swaps, and only a swap makes the back buffer take the
//   window's new size: after a resize the frame is swapped first, drawn
//   whole and copied whole, and only then does drawing in parts go on;
// - elsewhere, a texture of its own, drawn in parts, copied into the back
//   buffer and swapped.
//
// Either way, once the window lost what it showed (an expose) the next
// frame is drawn and shown whole.
#include <imgui.h>

#include <optional>
#include <utility>

#include "platform/platform.hpp"
#include "ui/frame_fingerprint.hpp"

struct GLFWwindow;

namespace ui {

// The window's picture, kept in a texture of its own.
class KeptPicture {
 public:
  KeptPicture() = default;
  ~KeptPicture() { release(); }
  KeptPicture(const KeptPicture&) = delete;
  KeptPicture& operator=(const KeptPicture&) = delete;

  // Binds the picture for drawing; false when it was made anew at this size
  // and holds nothing yet.
  bool bind(int width, int height);
  // Copies the picture into the window's back buffer, its top left corner
  // at the window's, whatever the back buffer's height.
  void show(int back_height) const;
  bool empty() const { return framebuffer_ == 0; }
  // Before the context goes.
  void release();

 private:
  void make(int width, int height);

  unsigned framebuffer_ = 0, texture_ = 0;
  int width_ = 0, height_ = 0;
};

class WindowPicture {
 public:
  // With the window's context current.
  WindowPicture(GLFWwindow* window, ondrel::platform::BackBufferCopy copy);

  // Draws `frame`, whose picture differs from the one on screen, and shows
  // it; the first frame shown maps the window. The frame's commands are
  // clipped to what is drawn.
  void show(ImDrawData& frame, const TextureRevisions& revisions);
  // The window lost what it showed: the next frame is drawn whole.
  void lost() { shown_.forget(); }
  // Shows the picture last shown once more, whole, without a new frame
  // (the program is busy with a dialog and the window was exposed).
  void show_again();
  // Before the context goes.
  void release() { picture_.release(); }

 private:
  void show_in_back_buffer(ImDrawData& frame, const TextureRevisions& revisions, int width, int height);
  void show_kept_picture(ImDrawData& frame, const TextureRevisions& revisions, int width, int height);
  void reveal();

  GLFWwindow* window_;
  ondrel::platform::BackBufferCopy copy_;
  KeptPicture picture_;
  ShownFrame shown_;
  // The size the back buffer has, when it holds the picture shown.
  std::optional<std::pair<int, int>> back_size_;
  bool revealed_ = false;  // the window is mapped
};

}  // namespace ui
