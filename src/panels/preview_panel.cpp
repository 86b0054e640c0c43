#include "panels/preview_panel.hpp"

#include <algorithm>
#include <bit>
#include <functional>

#include "ui/layout.hpp"
#include "ui/lazy_column.hpp"
#include "ui/pictures.hpp"
#include "ui/scroll_area.hpp"
#include "documents/display_name.hpp"
#include "documents/picture_source.hpp"
#include "widgets/color.hpp"
#include "widgets/theme_style.hpp"
#include "panels/panel_header.hpp"
#include "panels/preview_blocks.hpp"

namespace ondrel {

namespace {

// What every block's height depends on besides the block: the body size,
// the fonts (every atlas change: new glyphs or sizes measure anew) and, for pictures,
// the folder they are found in.
std::uint64_t layout_key(ui::Context& ctx, float body_size, const BaseFolder& base) {
  std::uint64_t key = std::bit_cast<std::uint32_t>(body_size);
  key = key * 1000003u + static_cast<std::uint64_t>(ctx.fonts().rebuild_count());
  key = key * 1000003u + (base ? std::hash<std::string>{}(path_text(*base)) : 0);
  return key;
}

// A picture still loading will take another size once it is ready.
bool settled(ui::Context& ctx, const Block& block, const BaseFolder& base) {
  const auto* image = std::get_if<Block::Image>(&block.value);
  if (image == nullptr) return true;
  return ctx.pictures().get(ctx.textures(), picture_uri(image->url(), base), {0, 0}).state != ui::PictureState::Loading;
}

}  // namespace

void preview_panel(ui::Context& ctx, App& app) {
  const Palette& palette = app.palette;
  preview_panel_header(ctx, palette, labels_for(app.settings.language));
  ui::add_space(ctx, 8);
  ui::begin_scroll_area(ctx, "preview_scroll", {-1, to_imgui(palette.surface)});
  // The text keeps clear of the bar that floats over the area's right edge.
  const float clear = ui::bar_clearance(ctx);
  ui::begin_region(ctx, {ui::Flow::TopDown, false, false, std::max(0.0f, ui::available(ctx).x - clear), -1});
  preview_body(ctx, usable_body_size(app.settings.font_size), app.current_file, app.folder, app.preview_blocks,
               app.preview_keys, palette);
  ui::end_region(ctx);
  ui::end_scroll_area(ctx);
}

void preview_panel_header(ui::Context& ctx, const Palette& palette, const Labels& labels) {
  panel_title_row(ctx, palette, Icon::Eye, labels[label::kPreviewTitle]);
}

void preview_body(ui::Context& ctx, float body_size, const std::optional<std::filesystem::path>& current_file,
                  const std::optional<std::filesystem::path>& folder, const std::vector<Block>& blocks,
                  const std::vector<std::uint64_t>& keys, const Palette& palette) {
  const BaseFolder base = picture_base_folder(current_file, folder);
  IM_ASSERT(keys.size() == blocks.size() && "one key per block");
  ui::begin_region(ctx, {ui::Flow::TopDown, false, false, -1, -1});
  // A long document is laid out only where it can be seen.
  ui::LazyColumn column(ctx, ImGui::GetID("blocks"), keys, layout_key(ctx, body_size, base));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (!column.begin_item(i)) continue;
    ImGui::PushID(static_cast<int>(i));
    render_block(ctx, blocks[i], body_size, base, palette, keys[i]);
    ImGui::PopID();
    column.end_item(settled(ctx, blocks[i], base));
  }
  column.end();
  ui::end_region(ctx);
}

}  // namespace ondrel
