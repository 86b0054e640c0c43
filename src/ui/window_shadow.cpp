/*
 * Paints a toolkit window's shadow from a helper window that covers the whole display and takes no
 * input, and then places that helper directly behind the shadowed window.
 */
#include "ui/window_shadow.hpp"

#include <string>

#include "ui/layout.hpp"

namespace ui {

namespace {

constexpr ImGuiWindowFlags kShadowFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus;

}  // namespace

void paint_window_shadow(ImGuiWindow* window, const Shadow& shadow, float rounding) {
  if (window == nullptr || !window->Active) return;
  // The name follows the shadowed window's, so each shadowed window gets its own helper; the "##"
  // prefix keeps it out of any visible label.
  const std::string name = std::string("##shadow/") + window->Name;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::Begin(name.c_str(), nullptr, kShadowFlags);
  ImGuiWindow* behind = ImGui::GetCurrentWindow();
  paint_shadow(behind->DrawList, window->Rect(), rounding, shadow);
  ImGui::End();
  // The shadowed window comes to the front when focused; follow it there.
  ImGui::BringWindowToDisplayBehind(behind, window);
}

}  // namespace ui
