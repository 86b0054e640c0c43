// The preview's blocks, each with the spaces around it.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/flow_text.hpp"
#include "ui/grid.hpp"
#include "ui/layout.hpp"
#include "ui/long_text.hpp"
#include "ui/picture.hpp"
#include "ui/separator.hpp"
#include "ui/text.hpp"
#include "documents/picture_source.hpp"
#include "documents/preview_metrics.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"
#include "panels/preview_render.hpp"

namespace ondrel {

namespace {

// Blocks longer than this keep their layout between frames and paint only
// what can be seen: wrapping them afresh would cost every frame.
constexpr std::size_t kLongBlockBytes = 4096;

std::uint64_t mix(std::uint64_t key, std::uint64_t more) { return (key ^ more) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull; }

std::uint64_t color_bits(Color32 c) {
  return std::uint64_t{c.r} | std::uint64_t{c.g} << 8 | std::uint64_t{c.b} << 16 | std::uint64_t{c.a} << 24;
}

// A paragraph of flowing runs only (links are widgets of their own).
bool keepable(const Block::Paragraph& b) {
  std::size_t bytes = 0;
  for (const Span& span : b.spans) {
    if (span.link) return false;
    bytes += span.text.size();
  }
  return bytes >= kLongBlockBytes;
}

struct BlockPainter {
  ui::Context& ctx;
  float body;
  const BaseFolder& base;
  const Palette& palette;
  std::uint64_t key;  // of the block's content; 0: none known

  std::uint64_t layout_key() const {
    std::uint64_t k = mix(key, std::bit_cast<std::uint32_t>(body));
    k = mix(k, color_bits(palette.text));
    return mix(k, color_bits(palette.accent));
  }

  void operator()(const Block::Heading& b) const {
    ui::add_space(ctx, 12);
    ui::wrapped_label(ctx, b.text, {kHarmonyBold, heading_size(body, b.level)}, to_imgui(palette.text));
    ui::add_space(ctx, 6);
  }

  void operator()(const Block::Paragraph& b) const {
    if (key != 0 && keepable(b)) {
      std::vector<std::string_view> texts;
      texts.reserve(b.spans.size());
      for (const Span& span : b.spans) texts.push_back(span.text);
      ui::KeptFlowRow row(ctx, ImGui::GetID("kept_row"), layout_key(), texts);
      if (row.content_due()) paragraph_row(ctx, b.spans, body, palette);
      row.finish();
    } else {
      ui::begin_row(ctx, -1, true);
      paragraph_row(ctx, b.spans, body, palette);
      ui::end_region(ctx);
    }
    ui::add_space(ctx, 8);
  }

  void operator()(const Block::CodeBlock& b) const {
    ui::begin_frame_box(ctx, {to_imgui(palette.surface_alt), 1, to_imgui(palette.border), 6, ui::Margin::all(10)});
    const ui::FontSpec font{ui::kMonospace, kCodeBlockScale * body};
    if (key != 0 && b.code.size() >= kLongBlockBytes) {
      ui::kept_wrapped_label(ctx, ImGui::GetID("kept_code"), key, b.code, font, to_imgui(palette.text));
    } else {
      ui::wrapped_label(ctx, b.code, font, to_imgui(palette.text));
    }
    ui::end_frame_box(ctx);
    ui::add_space(ctx, 8);
  }

  void operator()(const Block::Quote& b) const {
    ui::begin_frame_box(ctx, {to_imgui(palette.surface_alt), 0, 0, 6, ui::Margin{12, 12, 8, 8}});
    render_blocks(ctx, b.blocks, body, base, palette);
    ui::end_frame_box(ctx);
    ui::add_space(ctx, 8);
  }

  void operator()(const Block::List& b) const {
    for (std::size_t i = 0; i < b.items.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));  // links of different items stay apart
      ui::begin_row(ctx, -1, true);
      list_item_row(ctx, list_marker(b.ordered, i + 1), b.items[i], body, palette);
      ui::end_region(ctx);
      ImGui::PopID();
    }
    ui::add_space(ctx, 8);
  }

  void operator()(const Block::Rule&) const { ui::separator(ctx); }

  void operator()(const Block::Table& b) const {
    if (b.rows.empty()) return;
    ui::add_space(ctx, 8);
    ui::begin_frame_box(ctx, {0, 1, to_imgui(palette.border), 6, ui::Margin::all(8)});
    table_grid(ctx, b.rows, body, palette);
    ui::end_frame_box(ctx);
    ui::add_space(ctx, 8);
  }

  void operator()(const Block::Image& b) const {
    ui::add_space(ctx, 8);
    const std::string uri = picture_uri(b.url, base);
    ui::PictureOptions options;
    options.max_size = {std::min(ui::available(ctx).x, kPictureMaxWidth), -1};
    options.rounding = 8;
    options.alt_text = b.alt.empty() ? b.title : b.alt;
    options.hover_text = b.title;
    ui::picture(ctx, uri, options);
    ui::add_space(ctx, 8);
  }
};

}  // namespace

void render_block(ui::Context& ctx, const Block& block, float body_size, const BaseFolder& base,
                  const Palette& palette, std::uint64_t key) {
  std::visit(BlockPainter{ctx, body_size, base, palette, key}, block.value);
}

void render_blocks(ui::Context& ctx, const std::vector<Block>& blocks, float body_size, const BaseFolder& base,
                   const Palette& palette) {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // Ids inside a block stay the same whatever else is drawn.
    ImGui::PushID(static_cast<int>(i));
    render_block(ctx, blocks[i], body_size, base, palette);
    ImGui::PopID();
  }
}

void table_grid(ui::Context& ctx, const std::vector<std::vector<std::string>>& rows, float body_size,
                const Palette& palette) {
  ui::begin_grid(ctx, ImGui::GetID("table"));
  table_cells(ctx, rows, body_size, palette);
  ui::end_grid(ctx);
}

void table_cells(ui::Context& ctx, const std::vector<std::vector<std::string>>& rows, float body_size,
                 const Palette& palette) {
  const ImU32 color = to_imgui(palette.text);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ui::FontSpec font{i == 0 ? kHarmonySemibold : ui::kProportional, kTableCellScale * body_size};
    for (const std::string& cell : rows[i]) {
      ui::begin_grid_cell(ctx);
      ui::add_space(ctx, 10);
      // Not cut to the cell: the grid sizes its columns by what the cells use.
      ui::flow_label(ctx, cell, font, color);
      ui::end_grid_cell(ctx);
    }
    ui::end_grid_row(ctx);
  }
}

}  // namespace ondrel
