/*
 * Builds the settings page as one column of sections: appearance, language, panels, then version
 * and shortcuts. Each setting is a settings_row: a left column with a title and an optional
 * description, beside a right-to-left run that holds the control. The row remembers how wide its
 * control was in the last frame, under an id taken from its title, so a wide control shrinks the
 * left column from the next frame on. Controls write into app.settings and call persist_settings
 * as soon as a value changes. Language and palette are read once per frame, so a choice shows from
 * the next frame.
 */
#include "panels/settings_page.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "ui/layout.hpp"
#include "ui/separator.hpp"
#include "ui/slider.hpp"
#include "ui/text.hpp"
#include "settings/setting_fields.hpp"
#include "widgets/color.hpp"
#include "widgets/icons.hpp"
#include "widgets/persist.hpp"
#include "widgets/program_fonts.hpp"
#include "widgets/theme_widgets.hpp"
#include "widgets/widgets.hpp"
#include "panels/cjk_font_chooser.hpp"
#include "panels/shortcuts.hpp"

namespace ondrel {

namespace {

const ui::FontSpec kHeadingFont{kHarmonyBold, 17.0f};
const ui::FontSpec kTitleFont{kHarmonyMedium, 14.0f};
const ui::FontSpec kDescriptionFont{ui::kProportional, 12.5f};
const ui::FontSpec kFixedFont{ui::kMonospace, 12.5f};  // version, key combinations
const ui::FontSpec kMeaningFont{ui::kProportional, 13.0f};

// The room kept for a control on the right, unless the control needed more in the last frame.
constexpr float kControlRoom = 264;
constexpr float kLeastLeftWidth = 120;
constexpr float kAfterHeading = 8;
constexpr float kAfterShortcutsHeading = 6;
constexpr float kAfterRow = 10;
constexpr float kAfterShortcut = 4;
// The bounds of the body-size slider.
constexpr float kLeastBodySize = 11, kLargestBodySize = 26;  // of the slider
const ImVec2 kPillSpacing{6, 0};
constexpr std::string_view kVersionText = "Ondrel 0.1.0";

// The width a row's control took in the last frame.
struct RowRoom {
  // Starts at 0, so a row's first frame uses kControlRoom.
  float control = 0;
};

struct Pill {
  std::string_view text;
  std::optional<Icon> icon;
};

// A run of pills, first one rightmost; the index of the one clicked.
std::optional<std::size_t> pill_run(ui::Context& ctx, const Palette& palette, std::span<const Pill> pills,
                                    std::size_t selected) {
  std::optional<std::size_t> clicked;
  // The flow runs right to left, so the first pill sits rightmost, with 6 points between pills.
  ui::begin_region(ctx, {ui::Flow::RightToLeft, false, true, -1, -1, 0, kPillSpacing});
  for (std::size_t i = 0; i < pills.size(); ++i) {
    // If more than one pill reports a click in a frame, the last one wins.
    if (secondary_button(ctx, palette, pills[i].icon, pills[i].text, i == selected).clicked) clicked = i;
  }
  ui::end_region(ctx);
  return clicked;
}

void heading(ui::Context& ctx, const Palette& palette, std::string_view text, float space_after) {
  styled_label(ctx, text, kHeadingFont, palette.text);
  ui::add_space(ctx, space_after);
}

void section_break(ui::Context& ctx) {
  ui::add_space(ctx, 6);
  ui::separator(ctx);
  ui::add_space(ctx, 10);
}

void appearance_section(ui::Context& ctx, App& app, const Palette& palette, Language language, const Labels& labels) {
  heading(ctx, palette, labels[label::kAppearance], kAfterHeading);
  settings_row(ctx, palette, labels[label::kTheme], labels[label::kThemeHint],
               [&] { theme_pills(ctx, palette, labels, app.settings.theme, app); });
  ui::add_space(ctx, kAfterRow);
  settings_row(ctx, palette, labels[label::kBodySize], labels[label::kBodySizeHint], [&] {
    // The value's text is in the body font, which follows the value.
    ui::SliderOptions options{kLeastBodySize, kLargestBodySize, 1, " px"};
    options.largest_text_size = kLargestBodySize;
    const ui::SliderResponse r = ui::slider(ctx, "body_size", app.settings.font_size, options);
    // Saves both when the value changes and when the slider loses focus.
    if (r.changed || r.lost_focus) persist_settings(app.settings, ctx);
  });
  ui::add_space(ctx, kAfterRow);
  cjk_font_row(ctx, app, palette, language);
  ui::add_space(ctx, kAfterRow);
  section_break(ctx);
}

void language_section(ui::Context& ctx, App& app, const Palette& palette, Language language, const Labels& labels) {
  heading(ctx, palette, labels[label::kLanguage], kAfterHeading);
  settings_row(ctx, palette, labels[label::kInterfaceLanguage], labels[label::kLanguageHint],
               [&] { language_pills(ctx, palette, language, app); });
  ui::add_space(ctx, kAfterRow);
  section_break(ctx);
}

struct PanelRow {
  std::size_t title, hint;
  // Points to the bool member of Settings that the row's switch flips.
  bool Settings::*shown;
};
// The rows are drawn in this order: file tree, outline, preview.
constexpr std::array<PanelRow, 3> kPanelRows{{
    {label::kFileTreeRow, label::kFileTreeHint, &Settings::show_file_panel},
    {label::kOutlineRow, label::kOutlineHint, &Settings::show_outline_panel},
    {label::kPreviewRow, label::kPreviewHint, &Settings::show_preview_panel},
}};

void panels_section(ui::Context& ctx, App& app, const Palette& palette, const Labels& labels) {
  heading(ctx, palette, labels[label::kPanels], kAfterHeading);
  for (const PanelRow& row : kPanelRows) {
    settings_row(ctx, palette, labels[row.title], labels[row.hint], [&] {
      // The switch's id is the setting's key, the same in both languages.
      const std::string_view id = setting_key(row.shown);
      // The settings are saved only on the frame in which the switch reports a change.
      if (toggle_switch(ctx, palette, app.settings.*row.shown, id).changed) persist_settings(app.settings, ctx);
    });
    ui::add_space(ctx, kAfterRow);
  }
  section_break(ctx);
}

void version_and_shortcuts(ui::Context& ctx, const Palette& palette, const Labels& labels) {
  settings_row(ctx, palette, labels[label::kVersion], "",
               [&] { styled_label(ctx, kVersionText, kFixedFont, palette.text_secondary); });
  ui::add_space(ctx, kAfterRow);
  section_break(ctx);
  heading(ctx, palette, labels[label::kShortcuts], kAfterShortcutsHeading);
  // Positions 0 to kShortcuts.size() - 1 are mapped to entries by listed_shortcut, which sets the
  // order in which they are listed.
  for (std::size_t place = 0; place < kShortcuts.size(); ++place) {
    const Shortcut& s = listed_shortcut(place);
    shortcut_row(ctx, s.keys, labels[s.meaning], palette.text_secondary, palette.text);
    ui::add_space(ctx, kAfterShortcut);
  }
}

}  // namespace

void settings_row(ui::Context& ctx, const Palette& palette, std::string_view title, std::string_view description,
                  const std::function<void()>& control) {
  ui::begin_row(ctx);
  // A control wider than its usual room (large body sizes) takes what it
  // needed last frame from the left column.
  RowRoom& room = ctx.widget_state<RowRoom>(ImGui::GetID(title.data(), title.data() + title.size()));
  // The state is keyed by the title's text, so rows with equal titles share it. For example, with
  // 600 points available and 0 used last frame the left column gets 600 - 264 = 336; a control
  // that used 300 leaves 300; with 350 available that would be 50, which is raised to 120.
  const float width = std::max(kLeastLeftWidth, ui::available(ctx).x - std::max(kControlRoom, room.control));
  ui::begin_region(ctx, {ui::Flow::TopDown, false, false, width, -1, width});
  // A column lower than the row (a title alone) sits in its middle, level
  // with the control.
  const float least = description.empty()
                          ? kTitleFont.size
                          : kTitleFont.size + ImGui::GetStyle().ItemSpacing.y + kDescriptionFont.size;
  // Centres the column in the control's height: a lone 14-point title beside a control 24 points
  // high gets 5 points above it, and a negative lift adds nothing.
  const float lift = (ctx.style().interact_size.y - least) * 0.5f;
  if (lift > 0) ui::add_space(ctx, lift);
  styled_label(ctx, title, kTitleFont, palette.text);
  if (!description.empty()) ui::wrapped_label(ctx, description, kDescriptionFont, to_imgui(palette.text_secondary));
  ui::end_region(ctx);
  ui::begin_right_to_left(ctx);
  control();
  const ui::LayoutFrame* run = ui::current_region(ctx);
  // The width from the run's right edge to the leftmost point drawn, plus one spacing; 0 when the
  // control drew nothing.
  const float used = run->any_item ? run->rect.Max.x - run->used_min.x + run->spacing.x : 0;
  // The new width only shapes the next frame's left column, so a repaint is requested whenever it
  // changes, and none once it holds still.
  if (used != room.control) {
    room.control = used;
    ctx.request_repaint();
  }
  ui::end_region(ctx);
  // Closes the row opened at the start, after the right-to-left run.
  ui::end_region(ctx);
}

void theme_pills(ui::Context& ctx, const Palette& palette, const Labels& labels, Theme theme, App& app) {
  constexpr std::array<Theme, 3> kValues{Theme::Light, Theme::Dark, Theme::System};
  const std::array<Pill, 3> pills{{{labels[label::kLight], Icon::Sun},
                                   {labels[label::kDark], Icon::Moon},
                                   {labels[label::kSystem], Icon::Monitor}}};
  // A theme not found in kValues gives 3, which matches no pill, so none is marked.
  const auto selected = static_cast<std::size_t>(std::find(kValues.begin(), kValues.end(), theme) - kValues.begin());
  if (const auto clicked = pill_run(ctx, palette, pills, selected)) {
    app.settings.theme = kValues[*clicked];
    persist_settings(app.settings, ctx);
  }
}

void language_pills(ui::Context& ctx, const Palette& palette, Language language, App& app) {
  constexpr std::array<Language, 2> kValues{Language::English, Language::Chinese};
  const std::array<Pill, 2> pills{{{"English", std::nullopt}, {"中文", std::nullopt}}};
  // Any language other than Chinese marks English.
  const std::size_t selected = language == Language::Chinese ? 1 : 0;
  if (const auto clicked = pill_run(ctx, palette, pills, selected)) {
    app.settings.language = kValues[*clicked];
    persist_settings(app.settings, ctx);
  }
}

void shortcut_row(ui::Context& ctx, std::string_view keys, std::string_view meaning, Color32 key_color,
                  Color32 meaning_color) {
  ui::begin_row(ctx);
  ui::add_space(ctx, 2);
  styled_label(ctx, keys, kFixedFont, key_color);
  ui::add_space(ctx, 12);
  styled_label(ctx, meaning, kMeaningFont, meaning_color);
  ui::end_region(ctx);
}

void settings_page(ui::Context& ctx, App& app) {
  // Taken once, together with the language, so the whole page uses one frame's colours and labels.
  const Palette palette = app.palette;
  const Language language = app.settings.language;
  const Labels& labels = labels_for(language);
  // Every row spans the whole width of the window's content.
  const float width = ui::available(ctx).x;
  // The measured width is passed as the column's width, so every row spans it.
  ui::begin_region(ctx, {ui::Flow::TopDown, false, false, -1, -1, width});
  appearance_section(ctx, app, palette, language, labels);
  language_section(ctx, app, palette, language, labels);
  panels_section(ctx, app, palette, labels);
  version_and_shortcuts(ctx, palette, labels);
  // Closing the column registers its size with the window, which scrolls.
  ui::end_region(ctx);
}

}  // namespace ondrel
