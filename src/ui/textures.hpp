#pragma once
// Where pictures become textures. The shell gives one backed by OpenGL; a
// headless context hands out ids without a GPU so widgets can be tested.
#include <imgui.h>

#include <cstdint>

namespace ui {

class TextureStore {
 public:
  virtual ~TextureStore() = default;
  // `rgba`: width * height * 4 bytes, straight (not premultiplied) alpha.
  virtual ImTextureID create(const std::uint8_t* rgba, int width, int height) = 0;
  virtual void destroy(ImTextureID texture) = 0;
};

class HeadlessTextures final : public TextureStore {
 public:
  ImTextureID create(const std::uint8_t*, int, int) override;
  void destroy(ImTextureID) override { --live_; }
  int live() const { return live_; }

 private:
  std::intptr_t next_ = 1;
  int live_ = 0;
};

}  // namespace ui
