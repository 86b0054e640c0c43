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
#include "ui/picture_widget.hpp"
#include "ui/separator.hpp"
#include "ui/sideways_scroll.hpp"
#include "ui/text.hpp"
#include "documents/picture_source.hpp"
#include "documents/preview_metrics.hpp"
#include "widgets/color.hpp"
#include "widgets/program_fonts.hpp"
#include "panels/preview_blocks.hpp"
#include "panels/preview_spans.hpp"

namespace ondrel {

namespace {

// Blocks longer than this keep their layout between frames and paint only
// what can be seen: wrapping them afresh would cost every frame.
constexpr std::size_t kLongBlockBytes = 4096;

// Folds `more` into `key` by an xor, then a multiply and an add, so the result depends on the
// order in which values are folded in.
std::uint64_t mix(std::uint64_t key, std::uint64_t more) { return (key ^ more) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull; }

// Packs the colour into the low 32 bits with red in the lowest byte, so a change in any channel
// changes the key.
std::uint64_t color_bits(Color32 c) {
  return std::uint64_t{c.r} | std::uint64_t{c.g} << 8 | std::uint64_t{c.b} << 16 | std::uint64_t{c.a} << 24;
}

// Long runs of flowing text only (links are widgets of their own).
bool keepable(RunsView spans) {
  std::size_t bytes = 0;
  for (const Span& span : spans) {
    if (span.link) return false;
    bytes += span.text.size();
  }
  // For example, three runs of 1500 bytes each (4500 in all) are kept; a single link rules the
  // block out whatever its length.
  return bytes >= kLongBlockBytes;
}

std::vector<std::string_view> span_texts(RunsView spans) {
  std::vector<std::string_view> texts;
  // One slot more than the runs, so a list item can put its marker in front without the vector
  // growing.
  texts.reserve(spans.size() + 1);
  for (const Span& span : spans) texts.push_back(span.text);
  return texts;
}

// Visited over a block's variant; each operator draws one kind of block into the current region,
// along with the space that kind takes before and after it.
struct BlockPainter {
  ui::Context& ctx;
  float body;
  const BaseFolder& base;
  const Palette& palette;
  std::uint64_t key;  // of the block's content; 0: none known

  // A kept layout holds for one body size and one pair of text and accent colours; changing any of
  // them gives a new key and so a fresh layout.
  std::uint64_t layout_key() const {
    std::uint64_t k = mix(key, std::bit_cast<std::uint32_t>(body));
    k = mix(k, color_bits(palette.text));
    return mix(k, color_bits(palette.accent));
  }

  // A long text keeps its line breaks; a short one is wrapped each frame.
  void wrapped_text(const char* id, std::string_view text, const ui::FontSpec& font) const {
    // Both a known key and a long text are needed; without a key there is nothing to remember the
    // layout by.
    if (key != 0 && text.size() >= kLongBlockBytes) {
      ui::kept_wrapped_label(ctx, ImGui::GetID(id), key, text, font, to_imgui(palette.text));
    } else {
      ui::wrapped_label(ctx, text, font, to_imgui(palette.text));
    }
  }

  void operator()(const Block::Heading& b) const {
    ui::add_space(ctx, 12);
    // A heading has 12 points above it and 6 below.
    wrapped_text("kept_heading", b.text, {kHarmonyBold, heading_size(body, b.level)});
    ui::add_space(ctx, 6);
  }

  void operator()(const Block::Paragraph& b) const {
    if (key != 0 && keepable(b.spans)) {
      const std::vector<std::string_view> texts = span_texts(b.spans);
      // The row is given the runs' texts and the layout key; it says when the runs must be drawn,
      // and finish is called either way to close it.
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
    wrapped_text("kept_code", b.code, {ui::kMonospace, kCodeBlockScale * body});
    ui::end_frame_box(ctx);
    ui::add_space(ctx, 8);
  }

  void operator()(const Block::Quote& b) const {
    ui::begin_frame_box(ctx, {to_imgui(palette.surface_alt), 0, 0, 6, ui::Margin{12, 12, 8, 8}});
    // The inner blocks get keys derived from this one by render_blocks, so each of them is told
    // apart from its siblings.
    render_blocks(ctx, b.blocks, body, base, palette, key);
    ui::end_frame_box(ctx);
    ui::add_space(ctx, 8);
  }

  void operator()(const ListBlock& b) const {
    for (std::size_t i = 0; i < b.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));  // links of different items stay apart
      const std::string marker = list_marker(b.ordered(), i + 1);
      const RunsView item = b.item(i);
      if (key != 0 && keepable(item)) {
        std::vector<std::string_view> texts = span_texts(item);
        // The marker leads the kept texts, so the kept layout also covers the marker that
        // list_item_row draws before the runs.
        texts.insert(texts.begin(), marker);
        // Each item's key also folds in its position, so equal items in one list keep separate
        // layouts.
        ui::KeptFlowRow row(ctx, ImGui::GetID("kept_item"), mix(layout_key(), i + 1), texts);
        if (row.content_due()) list_item_row(ctx, marker, item, body, palette);
        row.finish();
      } else {
        ui::begin_row(ctx, -1, true);
        list_item_row(ctx, marker, item, body, palette);
        ui::end_region(ctx);
      }
      ImGui::PopID();
    }
    ui::add_space(ctx, 8);
  }

  // A rule gets no space of its own around it.
  void operator()(const Block::Rule&) const { ui::separator(ctx); }

  void operator()(const TableBlock& b) const {
    // An empty table draws nothing, not even its spacing.
    if (b.rows() == 0) return;
    ui::add_space(ctx, 8);
    ui::begin_frame_box(ctx, {0, 1, to_imgui(palette.border), 6, ui::Margin::all(8)});
    // A table wider than the panel scrolls sideways inside its frame.
    ui::begin_sideways_scroll(ctx, ImGui::GetID("table_strip"));
    table_grid(ctx, b, body, palette);
    ui::end_sideways_scroll(ctx);
    ui::end_frame_box(ctx);
    ui::add_space(ctx, 8);
  }

  void operator()(const Block::Image& b) const {
    ui::add_space(ctx, 8);
    const std::string uri = picture_uri(b.url(), base);
    ui::PictureOptions options;
    // The width is the smaller of the available width and kPictureMaxWidth; the height is left at
    // -1.
    options.max_size = {std::min(ui::available(ctx).x, kPictureMaxWidth), -1};
    options.rounding = 8;
    // An empty alt falls back to the title.
    options.alt_text = b.alt().empty() ? b.title() : b.alt();
    options.hover_text = b.title();
    ui::picture(ctx, uri, options);
    ui::add_space(ctx, 8);
  }
};

}  // namespace

void render_block(ui::Context& ctx, const Block& block, float body_size, const BaseFolder& base,
                  const Palette& palette, std::uint64_t key) {
  // A fresh painter is made for each block, and std::visit calls the operator that matches the
  // variant's active alternative.
  std::visit(BlockPainter{ctx, body_size, base, palette, key}, block.value);
}

void render_blocks(ui::Context& ctx, const std::vector<Block>& blocks, float body_size, const BaseFolder& base,
                   const Palette& palette, std::uint64_t key) {
  // An unknown key stays 0 for every child, so no child keeps a layout; otherwise child i gets
  // mix(key, i + 1).
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // Ids inside a block stay the same whatever else is drawn.
    ImGui::PushID(static_cast<int>(i));
    // Equal quotes hold equal blocks in the same places.
    render_block(ctx, blocks[i], body_size, base, palette, key == 0 ? 0 : mix(key, i + 1));
    ImGui::PopID();
  }
}

void table_grid(ui::Context& ctx, const TableBlock& table, float body_size, const Palette& palette) {
  ui::begin_grid(ctx, ImGui::GetID("table"));
  table_cells(ctx, table, body_size, palette);
  ui::end_grid(ctx);
}

void table_cells(ui::Context& ctx, const TableBlock& table, float body_size, const Palette& palette) {
  const ImU32 color = to_imgui(palette.text);
  for (std::size_t i = 0; i < table.rows(); ++i) {
    // The first row is the header and is drawn semibold; every row's size is kTableCellScale times
    // the body size.
    const ui::FontSpec font{i == 0 ? kHarmonySemibold : ui::kProportional, kTableCellScale * body_size};
    for (std::size_t c = 0; c < table.cells_in(i); ++c) {
      ui::begin_grid_cell(ctx);
      // Each cell's text is led by 10 points.
      ui::add_space(ctx, 10);
      // Not cut to the cell: the grid sizes its columns by what the cells use.
      ui::flow_label(ctx, table.cell(i, c), font, color);
      ui::end_grid_cell(ctx);
    }
    // Rows may have different cell counts, and each row is closed after its own cells.
    ui::end_grid_row(ctx);
  }
}

}  // namespace ondrel
