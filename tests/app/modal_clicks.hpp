#pragma once
// The unsaved-changes modal as the tests see and click it.
#include <imgui_internal.h>

#include <vector>

#include "ui/test_probe_ranges.hpp"
#include "widgets/color.hpp"
#include "app/app_frames.hpp"

namespace ondrel::test {

inline ImGuiWindow* open_modal() { return ImGui::GetTopMostPopupModal(); }

// Clicks the pill of `fill` with index `which` (left to right) inside the
// modal; false when there is no such pill.
inline bool click_pill(AppFrames& f, Color32 fill, int which) {
  ImGuiWindow* modal = open_modal();
  if (modal == nullptr) return false;
  const std::vector<ImRect> pills = ui::test::color_blobs(to_imgui(fill), modal->Rect());
  if (static_cast<int>(pills.size()) <= which) return false;
  f.mouse = pills[which].GetCenter();
  f.frame();
  f.mouse_down = true;
  f.frame();
  f.mouse_down = false;
  f.frame();
  f.mouse = {-1000, -1000};  // away again: hovered pills change colour
  f.frame();
  f.frame();
  return true;
}

}  // namespace ondrel::test
