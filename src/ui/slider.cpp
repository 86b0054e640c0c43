#include "ui/slider.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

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

// Kept under the rail's id.
struct SliderState {
  bool focused = false;  // pressed last; the arrow keys and Home/End step it
  // The rail as it stood when the press began: the row may move while the
  // value (and so its text's width) changes, and a step is a fixed distance.
  float press_left = 0, press_right = 0;
  float press_x = 0, press_value = 0;  // for a drag on the value
};

// The width of the widest value's text: of every step when they are few,
// else of the two ends. Measured in the font baked at the largest size,
// since a hinted font's advances do not scale exactly.
float widest_value(Context& ctx, const ImFont* font, const SliderOptions& o) {
  const FontSpec& body = ctx.style().text.body;
  const bool larger = o.largest_text_size > body.size;
  const float size = larger ? o.largest_text_size : body.size;
  const ImFont* measure = larger ? ctx.font({body.family, size, body.italic}) : font;
  const auto width = [&](float v) { return measure->CalcTextSizeA(size, FLT_MAX, 0, value_text(v, o).c_str()).x; };
  float widest = std::max(width(o.min), width(o.max));
  constexpr float kMostSteps = 200;
  const float steps = o.step > 0 ? std::abs(o.max - o.min) / o.step : 0;
  if (steps > 0 && steps <= kMostSteps) {
    for (int k = 1; k < static_cast<int>(steps); ++k) widest = std::max(widest, width(snap(o.min + static_cast<float>(k) * o.step, o)));
  }
  return widest;
}

float key_step(const SliderOptions& o) { return o.step > 0 ? o.step : (o.max - o.min) / 100.0f; }

// The arrow keys step the value, Home and End take it to the ends; the keys
// acted on are taken from the input.
bool handle_keys(Context& ctx, float& value, const SliderOptions& o) {
  const float low = std::min(o.min, o.max), high = std::max(o.min, o.max);
  float next = std::isfinite(value) ? value : o.min;
  bool acted = false;
  std::erase_if(ctx.input().key_presses, [&](const KeyPress& k) {
    if ((k.mods & (kModCtrl | kModAlt | kModSuper)) != 0) return false;
    switch (k.key) {
      case GLFW_KEY_LEFT:
      case GLFW_KEY_DOWN: next = snap(next - key_step(o), o); break;
      case GLFW_KEY_RIGHT:
      case GLFW_KEY_UP: next = snap(next + key_step(o), o); break;
      case GLFW_KEY_HOME: next = low; break;
      case GLFW_KEY_END: next = high; break;
      default: return false;
    }
    acted = true;
    return true;
  });
  if (!acted || next == value) return false;
  value = next;
  return true;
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
  const float value_width = std::max(widest_value(ctx, font, o) + 2 * ImGui::GetStyle().FramePadding.x,
                                     ctx.style().interact_size.x);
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
  SliderState& state = ctx.widget_state<SliderState>(rail_id);
  const float pointer = ImGui::GetIO().MousePos.x;
  const auto take = [&](float next) {
    if (next == value) return;
    value = next;
    response.changed = true;
  };

  ImGui::ItemAdd(rail_zone, rail_id);
  bool rail_hovered = false, rail_held = false;
  const bool rail_pressed =
      ImGui::ButtonBehavior(rail_zone, rail_id, &rail_hovered, &rail_held, ImGuiButtonFlags_PressedOnClick);
  const bool rail_deactivated = ImGui::IsItemDeactivated();
  if (rail_pressed) {
    state.press_left = left;
    state.press_right = right;
  }
  if (rail_held) take(slider_value_at(pointer, state.press_left, state.press_right, o));

  ImGui::ItemAdd(value_zone, value_id);
  bool value_hovered = false, value_held = false;
  const bool value_pressed =
      ImGui::ButtonBehavior(value_zone, value_id, &value_hovered, &value_held, ImGuiButtonFlags_PressedOnClick);
  const bool value_deactivated = ImGui::IsItemDeactivated();
  if (value_pressed) {
    state.press_x = pointer;
    state.press_value = std::isfinite(value) ? value : o.min;
  }
  if (value_held) {
    // Dragging the number: one step for every 4 points of motion.
    constexpr float kPointsPerStep = 4;
    const float steps = std::trunc((pointer - state.press_x) / kPointsPerStep);
    take(snap(state.press_value + steps * key_step(o), o));
  }

  bool lost = false;
  if (rail_pressed || value_pressed) {
    state.focused = true;
  } else if (state.focused) {
    // A press elsewhere, or another window taking the keyboard, ends it.
    const ImGuiWindow* nav = GImGui->NavWindow;
    const bool elsewhere = ImGui::IsMouseClicked(0) && !rail_hovered && !value_hovered;
    if (elsewhere || nav == nullptr || nav->RootWindow != window->RootWindow) {
      state.focused = false;
      lost = true;
    }
  }
  if (state.focused && !rail_held && !value_held && handle_keys(ctx, value, o)) response.changed = true;

  if (rail_hovered || value_hovered) ImGui::SetMouseCursor(value_hovered ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_Hand);
  response.hovered = rail_hovered || value_hovered;
  response.has_focus = state.focused;
  response.lost_focus = rail_deactivated || value_deactivated || lost;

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
