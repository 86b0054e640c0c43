#include "panels/cjk_font_chooser.hpp"

#include <algorithm>
#include <string>

#include "ui/layout.hpp"
#include "ui/response.hpp"
#include "ui/window_shadow.hpp"
#include "labels/labels.hpp"
#include "theme/cjk_fonts.hpp"
#include "widgets/persist.hpp"
#include "panels/settings_page.hpp"

namespace ondrel {

namespace {

constexpr float kComboWidth = 180;  // at least; wider when its names need it
constexpr const char* kComboId = "##cjk_font";

std::string option_name(const CjkFontOption& row, Language language) {
  return std::string(language == Language::Chinese ? row.name_zh : row.name_en);
}

// Wide enough for the longest name in the current font, so the box neither
// cuts a name at a large body size nor changes width with the choice.
float combo_width(ui::Context& ctx, Language language) {
  float widest = 0;
  for (const CjkFontOption& row : cjk_font_options) {
    const std::string name = option_name(row, language);
    ctx.fonts().note_text(name);
    widest = std::max(widest, ImGui::CalcTextSize(name.c_str()).x);
  }
  return std::max(kComboWidth, widest + 2 * ImGui::GetStyle().FramePadding.x + ImGui::GetFrameHeight());
}

}  // namespace

void cjk_font_row(ui::Context& ctx, App& app, const Palette& palette, Language language) {
  const Labels& labels = labels_for(language);
  settings_row(ctx, palette, labels[label::kCjkFont], labels[label::kCjkFontHint],
               [&] { cjk_font_combo(ctx, app, language); });
}

void cjk_font_combo(ui::Context& ctx, App& app, Language language) {
  std::optional<CjkFontOption> shown = find_cjk_option(app.settings.font_family);
  if (!shown) shown = find_cjk_option("system");
  const std::string preview = shown ? option_name(*shown, language) : std::string();
  // The combo box is the toolkit's: its text must reach the atlas first.
  ctx.fonts().note_text(preview);
  const float width = combo_width(ctx, language);
  ui::Response place;
  place.rect = ui::place_next(ctx, {width, ImGui::GetFrameHeight()});
  place.id = ImGui::GetID(kComboId);
  ui::note_item(ctx, "cjk_font", place);
  ImGui::SetNextItemWidth(width);
  if (ImGui::BeginCombo(kComboId, preview.c_str())) {
    ImGuiWindow* popup = ImGui::GetCurrentWindow();
    cjk_font_list(ctx, app, language);
    ImGui::EndCombo();
    ui::paint_window_shadow(popup, ctx.style().popup_shadow, ctx.style().menu_rounding);
  }
}

void cjk_font_list(ui::Context& ctx, App& app, Language language) {
  for (const CjkFontOption& row : cjk_font_options) {
    const std::string name = option_name(row, language);
    ctx.fonts().note_text(name);
    ImGui::PushID(row.id.data(), row.id.data() + row.id.size());
    // Saved again also when the row was chosen already.
    if (ImGui::Selectable(name.c_str(), app.settings.font_family == row.id)) {
      app.settings.font_family = std::string(row.id);
      persist_settings(app.settings, ctx);
    }
    ImGui::PopID();
  }
}

}  // namespace ondrel
