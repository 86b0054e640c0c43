#include "panels/settings_window.hpp"

#include <cfloat>
#include <string>

#include "labels/labels.hpp"
#include "panels/settings_page.hpp"
#include "ui/window_shadow.hpp"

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
  // The toolkit keeps position, size and collapsed state under the title.
  const bool body = ImGui::Begin(title.c_str(), &open);
  style.WindowMenuButtonPosition = menu_button;
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
  return body;
}

}  // namespace

void settings_window(ui::Context& ctx, App& app) {
  if (!app.settings_open) return;
  bool open = true;
  const std::string title(labels_for(app.settings.language)[label::kSettingsTitle]);
  ctx.fonts().note_text(title);  // the title bar is the toolkit's: bake its glyphs
  // The window scrolls by itself when it is shorter than the page.
  if (begin_window(ctx, title, open)) settings_page(ctx, app);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGui::End();
  ui::paint_window_shadow(window, ctx.style().window_shadow, ctx.style().window_rounding);
  app.settings_open = open;
}

}  // namespace ondrel
