#pragma once
// Whether a frame would show what is already on screen. On a software
// renderer a frame rendered and presented costs a raster of the whole window
// (on a laptop's GPU, battery), while the toolkit's own frame is cheap: the
// shell keeps drawing frames for hover, layout and animations as before, and
// renders and presents one only when its picture differs from the last one
// shown. The picture is told by a fingerprint of the draw data: vertices,
// indices, commands with their clip rectangles and textures, and the
// revision of each texture's contents.
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace ui {

// The revision of each texture's contents, by texture id. A texture made or
// written anew gets a revision no texture had before, also when its id is
// one that a texture now gone had.
class TextureRevisions {
 public:
  void changed(ImTextureID texture) { revisions_[texture] = ++last_; }
  void forget(ImTextureID texture) { revisions_.erase(texture); }
  std::uint64_t of(ImTextureID texture) const;

 private:
  std::unordered_map<ImTextureID, std::uint64_t> revisions_;
  std::uint64_t last_ = 0;
};

std::uint64_t draw_data_fingerprint(const ImDrawData& draw_data, const TextureRevisions& revisions);

// The picture on screen, as far as the shell knows it.
class ScreenContents {
 public:
  // Whether a frame of this fingerprint must be rendered and presented;
  // when it must, it counts as shown from then on.
  bool present(std::uint64_t fingerprint);
  // The window lost what it showed (exposed, mapped anew): the next frame
  // is presented whatever it holds.
  void lost() { shown_.reset(); }

 private:
  std::optional<std::uint64_t> shown_;
};

}  // namespace ui
