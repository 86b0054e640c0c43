/*
 * Builds the font definitions from the toolkit defaults. The four embedded Inter weights are
 * added, and so are a mapped CJK file and the emoji file when they can be mapped. Each heavier
 * weight gets a family of its own that falls back to the toolkit faces. install_fonts installs
 * these definitions, and refresh_fonts repeats that only when the chosen font family changed.
 */
#include "widgets/program_fonts.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "assets/assets.hpp"
#include "ui/toolkit_style.hpp"

namespace ondrel {

namespace {

// Inter stands in for the variable face: one static file per weight.
constexpr std::pair<const char*, const char*> kWeights[] = {
    {kHarmony, "Inter-Regular.otf"},
    {kHarmonyMedium, "Inter-Medium.otf"},
    {kHarmonySemibold, "Inter-SemiBold.otf"},
    {kHarmonyBold, "Inter-Bold.otf"},
};

ui::FontData embedded_face(const char* file) {
  ui::FontData data;
  // With no such asset the face keeps the default FontData's bytes.
  if (const auto bytes = assets::find(file)) data.bytes = *bytes;  // constant, never copied
  return data;
}

void append_unless_present(std::vector<std::string>& family, const std::string& name) {
  if (std::find(family.begin(), family.end(), name) == family.end()) family.push_back(name);
}

}  // namespace

ui::FontDefinitions font_definitions(ui::FontManager& fonts, const std::optional<std::filesystem::path>& cjk_file) {
  ui::FontDefinitions d = ui::FontManager::default_definitions();
  for (const auto& [name, file] : kWeights) d.data[name] = embedded_face(file);

  bool have_cjk = false;
  if (cjk_file) {
    // A file that cannot be mapped leaves no "cjk" entry and have_cjk false, so no family names
    // it.
    if (std::optional<ui::FontData> cjk = fonts.map_file(*cjk_file)) {
      // A collection such as Noto Sans CJK holds the Japanese face first.
      cjk->face_index = ui::simplified_chinese_face(cjk->bytes);
      d.data[kCjk] = std::move(*cjk);
      have_cjk = true;
    }
  }
  std::optional<ui::FontData> emoji = fonts.map_file(kEmojiFile);
  if (emoji) d.data[kEmoji] = std::move(*emoji);

  std::vector<std::string>& proportional = d.families[ui::kProportional];
  proportional.insert(proportional.begin(), kHarmony);
  // Taken after harmony went in front, so begin() + 1 skips it; harmony-bold becomes harmony-bold,
  // the toolkit faces, then cjk when it was mapped.
  const std::vector<std::string> toolkit_faces(proportional.begin() + 1, proportional.end());
  for (const char* named : {kHarmonyMedium, kHarmonySemibold, kHarmonyBold}) {
    std::vector<std::string> family{named};
    family.insert(family.end(), toolkit_faces.begin(), toolkit_faces.end());
    if (have_cjk) family.emplace_back(kCjk);
    d.families[named] = std::move(family);
  }
  if (have_cjk) {
    // append_unless_present keeps a name from appearing twice should the family already hold it.
    append_unless_present(proportional, kCjk);
    append_unless_present(d.families[ui::kMonospace], kCjk);
  }
  if (emoji) {
    // Runs after cjk was added, so emoji comes last in every family, the weight families included.
    for (auto& [name, family] : d.families) append_unless_present(family, kEmoji);
  }
  return d;
}

void install_fonts(ui::Context& ctx, const std::optional<std::filesystem::path>& cjk_file) {
  ctx.fonts().install(font_definitions(ctx.fonts(), cjk_file));
}

void refresh_fonts(App& app, ui::Context& ctx, CjkFontTable table) {
  // An unset applied family, as on the first call, always installs.
  if (app.applied_font_family && *app.applied_font_family == app.settings.font_family) return;
  const std::optional<std::string_view> path = cjk_font_for_choice(app.settings.font_family, table);
  // No path for the choice installs fonts without "cjk".
  install_fonts(ctx, path ? std::optional<std::filesystem::path>(*path) : std::nullopt);
  app.applied_font_family = app.settings.font_family;
}

}  // namespace ondrel
