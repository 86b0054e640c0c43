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
const ImVec2 kFirstPlace{60, 60};

// The window stays inside the program's window: no taller or wider than
// it (the page scrolls), and moved back in when it would reach past an edge.
void keep_inside_main_window(const std::string& title) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const ImVec2 least(std::min(kMinSize.x, display.x), std::min(kMinSize.y, display.y));
  const ImVec2 most(std::max(least.x, std::min(kMaxWidth, display.x)), std::max(least.y, display.y));
  ImGui::SetNextWindowSizeConstraints(least, most);
  ImGui::SetNextWindowSize(kDefaultSize, ImGuiCond_FirstUseEver);
  // A new window takes the toolkit's first place, and its default size.
  const ImGuiWindow* window = ImGui::FindWindowByName(title.c_str());
  const ImVec2 pos = window != nullptr ? window->Pos : kFirstPlace;
  const ImVec2 size = ImClamp(window != nullptr ? window->SizeFull : kDefaultSize, least, most);
  const ImVec2 inside(std::clamp(pos.x, 0.0f, std::max(0.0f, display.x - size.x)),
                      std::clamp(pos.y, 0.0f, std::max(0.0f, display.y - size.y)));
  if (inside.x != pos.x || inside.y != pos.y) ImGui::SetNextWindowPos(inside);
}

// Shows the window with its frame from the style; true when its body shows.
bool begin_window(ui::Context& ctx, const std::string& title, bool& open) {
  const ui::StyleExtras& extras = ctx.style();
  keep_inside_main_window(title);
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
