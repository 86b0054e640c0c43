#pragma once
// Reads back what the last frame drew: textured quads (pictures) and the
// colours of vertices, from the toolkit's draw data.
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstdint>
#include <map>
#include <vector>

#include "ui/textures.hpp"

namespace ui::test {

struct DrawnImage {
  ImTextureID texture = nullptr;
  ImRect rect;
  ImU32 color = 0;  // of its first vertex: the tint
};

// Every quad (six indices) sampling a texture other than the font atlas,
// with the bounds of its vertices. Pictures drawn with rounding 0 are quads.
inline std::vector<DrawnImage> drawn_images() {
  std::vector<DrawnImage> out;
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return out;
  const ImTextureID atlas = ImGui::GetIO().Fonts->TexID;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr || cmd.TextureId == atlas || cmd.ElemCount == 0) continue;
      for (unsigned quad = 0; quad + 6 <= cmd.ElemCount; quad += 6) {
        DrawnImage image;
        image.texture = cmd.TextureId;
        const ImDrawVert& first = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + quad] + cmd.VtxOffset];
        image.rect = ImRect(first.pos, first.pos);
        image.color = first.col;
        for (unsigned i = quad; i < quad + 6; ++i) {
          image.rect.Add(list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset].pos);
        }
        out.push_back(image);
      }
    }
  }
  return out;
}

// Whether any vertex of colour `color` lies inside `area` (a filled shape's
// inner vertices carry its colour exactly).
inline bool drew_color_in(ImU32 color, const ImRect& area) {
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return false;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
      if (v.col == color && area.Contains(v.pos)) return true;
    }
  }
  return false;
}

// The bounds of every vertex of colour `color` (empty, Min > Max, if none).
inline ImRect color_bounds(ImU32 color) {
  ImRect bounds({FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX});
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return bounds;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
      if (v.col == color) bounds.Add(v.pos);
    }
  }
  return bounds;
}

// The vertices of `color` in `list` that the clip rectangle of their draw
// command lets show (a shape clipped away is in the list but not on screen).
inline std::vector<ImVec2> shown_vertices(const ImDrawList* list, ImU32 color) {
  std::vector<ImVec2> out;
  for (const ImDrawCmd& cmd : list->CmdBuffer) {
    if (cmd.UserCallback != nullptr) continue;
    const ImRect clip(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w);
    for (unsigned i = 0; i < cmd.ElemCount; ++i) {
      const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset];
      if (v.col == color && clip.Contains(v.pos)) out.push_back(v.pos);
    }
  }
  return out;
}

// A texture store that keeps a copy of every picture handed to it.
class RecordingTextures final : public TextureStore {
 public:
  struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
  };
  ImTextureID create(const std::uint8_t* rgba, int width, int height) override {
    const auto id = reinterpret_cast<ImTextureID>(next_++);
    made[id] = Pixels{width, height, std::vector<std::uint8_t>(rgba, rgba + static_cast<std::size_t>(width) * height * 4)};
    return id;
  }
  void destroy(ImTextureID texture) override { made.erase(texture); }

  std::map<ImTextureID, Pixels> made;

 private:
  std::intptr_t next_ = 1000;
};

}  // namespace ui::test
