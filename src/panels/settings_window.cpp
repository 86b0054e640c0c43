#include "panels/settings_window.hpp"

#include <algorithm>
#include <cfloat>
#include <string>

#include "ui/layout.hpp"
#include "ui/scroll_area.hpp"
#include "ui/window_shadow.hpp"
#include "labels/labels.hpp"
#include "panels/settings_page.hpp"

namespace ondrel {

namespace {

const ImVec2 kDefaultSize{560, 640};
const ImVec2 kMinSize{480, 300};
constexpr float kMaxWidth = 720;

// Shows the window with its frame from the style; true when its body shows.
bool begin_window(ui::Context& ctx, const std::string& title, bool& open) {
  const ui::StyleExtras& extras = ctx.style();
  ImGui::SetNextWindowSize(kDefaultSize, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(kMinSize, {kMaxWidth, FLT_MAX});
  ImGui::PushStyleColor(ImGuiCol_WindowBg, extras.window_fill);
  ImGui::PushStyleColor(ImGuiCol_Border, extras.window_stroke.color);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, extras.window_stroke.width);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, extras.window_rounding);
  // The program's style hides the collapse button for its panels; this
  // window keeps it. There is no style variable to push for it.
  ImGuiStyle& style = ImGui::GetStyle();
  const ImGuiDir menu_button = style.WindowMenuButtonPosition;
  style.WindowMenuButtonPosition = ImGuiDir_Left;
  // The page scrolls in a floating-bar area of its own that reaches the
  // window's edges; the page keeps the window margin inside it.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  // The toolkit keeps position, size and collapsed state under the title.
  // The title bar takes its height from the font current at Begin.
  ImGui::PushFont(ctx.font(extras.title_font));
  const bool body =
      ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopFont();
  style.WindowMenuButtonPosition = menu_button;
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
  return body;
}

// The page inside the window's margin, in a scroll area whose bar floats
// over the margin at the window's right edge.
void scrolled_page(ui::Context& ctx, App& app, float margin) {
  ui::begin_scroll_area(ctx, "page", {-1, ctx.style().window_fill});
  const ImVec2 room = ImGui::GetContentRegionAvail();
  ImGui::SetCursorScreenPos(ImGui::GetCursorScreenPos() + ImVec2(margin, margin));
  ui::begin_region(ctx, {ui::Flow::TopDown, false, false, std::max(0.0f, room.x - 2 * margin), -1});
  settings_page(ctx, app);
  ui::end_region(ctx);
  ImGui::Dummy({0, margin - ImGui::GetStyle().ItemSpacing.y});
  ui::end_scroll_area(ctx);
}

}  // namespace

void settings_window(ui::Context& ctx, App& app) {
  if (!app.settings_open) return;
  bool open = true;
  const std::string title(labels_for(app.settings.language)[label::kSettingsTitle]);
  ctx.fonts().note_text(title, ctx.style().title_font);  // the title bar is the toolkit's: bake its glyphs
  const float margin = ImGui::GetStyle().WindowPadding.x;
  if (begin_window(ctx, title, open)) scrolled_page(ctx, app, margin);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGui::End();
  ui::paint_window_shadow(window, ctx.style().window_shadow, ctx.style().window_rounding);
  app.settings_open = open;
}

}  // namespace ondrel
