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
#include <imgui_internal.h>

#include <optional>
#include <unordered_map>
#include <vector>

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

// The frame last shown, kept to tell where the next one differs from it, so
// only that part of the window is drawn again (the rest of the picture is
// kept by the shell).
class ShownFrame {
 public:
  // Where `frame` differs from the frame kept, in display coordinates, as a
  // few rectangles that do not overlap (a typed key changes a line of the
  // editor and the status line, not what lies between): none when nowhere,
  // the whole display when the two cannot be compared part by part (none
  // kept, another size, other windows). Every triangle that touches a
  // vertex that differs lies inside them, as it was and as it is.
  std::vector<ImRect> changed_areas(const ImDrawData& frame, const TextureRevisions& revisions) const;
  void keep(const ImDrawData& frame, const TextureRevisions& revisions);
  void forget() { kept_ = false; }

  struct Command {
    ImVec4 clip;
    ImTextureID texture = nullptr;
    std::uint64_t revision = 0;
    ImDrawCallback callback = nullptr;
    void* callback_data = nullptr;
    unsigned first_index = 0, indices = 0, vertex_offset = 0;
  };
  struct List {
    const char* owner = nullptr;
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    std::vector<Command> commands;
  };

 private:
  bool kept_ = false;
  ImVec2 display_pos, display_size, scale;
  std::vector<List> lists_;
};

// Limits the commands of `frame` to `areas`, which must not overlap, so
// drawing it touches nothing outside them: each command is kept once for
// every area it reaches, clipped to it.
void clip_to(ImDrawData& frame, const std::vector<ImRect>& areas);

}  // namespace ui
