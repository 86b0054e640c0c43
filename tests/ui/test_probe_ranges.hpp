#pragma once
// Finds painted shapes by colour: the triangles of `color` inside `area`,
// merged into one rectangle per shape (shapes apart by more than `gap` stay
// apart), ordered left to right.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <vector>

namespace ui::test {

inline std::vector<ImRect> color_blobs(ImU32 color, const ImRect& area, float gap = 1.0f) {
  std::vector<ImRect> boxes;
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return {};
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      for (unsigned i = 0; i + 3 <= cmd.ElemCount; i += 3) {
        const ImDrawVert* v[3];
        bool all = true;
        for (int k = 0; k < 3; ++k) {
          v[k] = &list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i + k] + cmd.VtxOffset];
          all = all && v[k]->col == color && area.Contains(v[k]->pos);
        }
        if (!all) continue;
        ImRect box(v[0]->pos, v[0]->pos);
        box.Add(v[1]->pos);
        box.Add(v[2]->pos);
        boxes.push_back(box);
      }
    }
  }
  // Merge until no two boxes touch.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t a = 0; a < boxes.size() && !merged; ++a) {
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        ImRect grown = boxes[a];
        grown.Expand(gap);
        if (!grown.Overlaps(boxes[b])) continue;
        boxes[a].Add(boxes[b]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(b));
        merged = true;
        break;
      }
    }
  }
  std::sort(boxes.begin(), boxes.end(), [](const ImRect& x, const ImRect& y) { return x.Min.x < y.Min.x; });
  return boxes;
}

}  // namespace ui::test
