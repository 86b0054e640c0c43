#include "ui/slider.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/layout.hpp"

namespace ui {

namespace {

constexpr float kValueGap = 8;

float snap(float value, const SliderOptions& o) {
  if (o.step > 0) value = o.min + std::round((value - o.min) / o.step) * o.step;
  return std::clamp(value, std::min(o.min, o.max), std::max(o.min, o.max));
}

std::string value_text(float value, const SliderOptions& o) {
  char number[32];
  // Whole steps show no decimals; finer ones show what the step resolves.
  const int decimals = o.step >= 1 || o.step <= 0 ? (o.step <= 0 ? 2 : 0) : std::clamp(static_cast<int>(std::ceil(-std::log10(o.step))), 1, 4);
  std::snprintf(number, sizeof number, "%.*f", decimals, static_cast<double>(value));
  return std::string(number) + std::string(o.suffix);
}

}  // namespace

float slider_value_at(float x, float left, float right, const SliderOptions& o) {
  const float t = right > left ? std::clamp((x - left) / (right - left), 0.0f, 1.0f) : 0.0f;
  return snap(o.min + t * (o.max - o.min), o);
}

SliderResponse slider(Context& ctx, const char* id, float& value, const SliderOptions& o) {
  ImFont* font = ctx.font(ctx.style().text.body);
  // As high as its text needs at large body sizes.
  const float height = std::max(ctx.style().interact_size.y, font->FontSize + 2 * ImGui::GetStyle().FramePadding.y);
  const std::string text = value_text(std::isfinite(value) ? value : o.min, o);
  const float text_width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.c_str()).x;
  const float value_width = std::max(text_width + 2 * ImGui::GetStyle().FramePadding.x, ctx.style().interact_size.x);
  const ImRect rect = allocate(ctx, {o.rail_width + kValueGap + value_width, height});
  const ImRect rail_zone(rect.Min, {rect.Min.x + o.rail_width, rect.Max.y});
  const ImRect value_zone({rail_zone.Max.x + kValueGap, rect.Min.y}, rect.Max);

  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImGuiID rail_id = window->GetID(id);
  const ImGuiID value_id = window->GetID((std::string(id) + "#value").c_str());
  SliderResponse response;

  // The handle's centre travels between the rail's ends less its radius.
  const float radius = std::round(height / 2.5f);
  const float left = rail_zone.Min.x + radius, right = rail_zone.Max.x - radius;
  ImGui::ItemAdd(rail_zone, rail_id);
  bool rail_hovered = false, rail_held = false;
  ImGui::ButtonBehavior(rail_zone, rail_id, &rail_hovered, &rail_held, ImGuiButtonFlags_PressedOnClick);
  const bool rail_deactivated = ImGui::IsItemDeactivated();
  if (rail_held) {
    const float next = slider_value_at(ImGui::GetIO().MousePos.x, left, right, o);
    if (next != value) {
      value = next;
      response.changed = true;
    }
  }

  ImGui::ItemAdd(value_zone, value_id);
  bool value_hovered = false, value_held = false;
  ImGui::ButtonBehavior(value_zone, value_id, &value_hovered, &value_held, ImGuiButtonFlags_PressedOnClick);
  const bool value_deactivated = ImGui::IsItemDeactivated();
  if (value_held) {
    // Dragging the number: one step for every few points of motion.
    const float per_point = o.step > 0 ? o.step / 4.0f : (o.max - o.min) / 400.0f;
    const float drag = ImGui::GetIO().MouseDelta.x * per_point;
    float& carry = ctx.widget_state<float>(value_id);
    carry += drag;
    const float next = snap(value + carry, o);
    if (next != value) {
      carry -= next - value;
      value = next;
      response.changed = true;
    }
  } else {
    ctx.widget_state<float>(value_id) = 0;
  }
  if (rail_hovered || value_hovered) ImGui::SetMouseCursor(value_hovered ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_Hand);
  response.hovered = rail_hovered || value_hovered;
  response.lost_focus = rail_deactivated || value_deactivated;

  if (!ImGui::IsRectVisible(rect.Min, rect.Max)) return response;
  ImDrawList* list = window->DrawList;
  const ImGuiStyle& style = ImGui::GetStyle();
  const float shown = std::isfinite(value) ? std::clamp(value, std::min(o.min, o.max), std::max(o.min, o.max)) : o.min;
  const float t = o.max != o.min ? (shown - o.min) / (o.max - o.min) : 0.0f;
  const float cx = left + t * (right - left), cy = rect.GetCenter().y;
  const float rail_half = std::max(2.0f, radius / 2.0f);
  list->AddRectFilled({rail_zone.Min.x, cy - rail_half}, {rail_zone.Max.x, cy + rail_half},
                      ImGui::GetColorU32(ImGuiCol_FrameBg), rail_half);
  if (ctx.style().slider_trailing_fill) {
    list->AddRectFilled({rail_zone.Min.x, cy - rail_half}, {cx, cy + rail_half}, ctx.style().selection_fill, rail_half);
  }
  const ImGuiCol handle = rail_held ? ImGuiCol_FrameBgActive : (rail_hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg);
  list->AddCircleFilled({cx, cy}, radius, ImGui::GetColorU32(handle), 24);
  list->AddCircle({cx, cy}, radius, ctx.style().text_color, 24, 1.0f);

  const ImGuiCol box = value_held ? ImGuiCol_FrameBgActive : (value_hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg);
  list->AddRectFilled(value_zone.Min, value_zone.Max, ImGui::GetColorU32(box), style.FrameRounding);
  const ImVec2 text_pos(value_zone.GetCenter().x - text_width * 0.5f, cy - font->FontSize * 0.5f);
  list->AddText(font, font->FontSize, text_pos, ctx.style().text_color, text.c_str());
  return response;
}

}  // namespace ui
