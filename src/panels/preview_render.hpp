#pragma once
// The preview's drawing steps below the panel: blocks, the runs of a
// paragraph or list item, tables. Each draws into the current layout region
// of the context; sizes are in points, colours palette roles.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

using BaseFolder = std::optional<std::filesystem::path>;

// One block with the spaces around it (quotes draw their own blocks inside).
// `key` names the block's content (0: unknown); a long block known by it
// keeps its layout between frames.
void render_block(ui::Context& ctx, const Block& block, float body_size, const BaseFolder& base,
                  const Palette& palette, std::uint64_t key = 0);
// `key` names the blocks' content as a whole (0: unknown).
void render_blocks(ui::Context& ctx, const std::vector<Block>& blocks, float body_size, const BaseFolder& base,
                   const Palette& palette, std::uint64_t key = 0);

// Contents of a paragraph's wrapping row.
void paragraph_row(ui::Context& ctx, RunsView spans, float body_size, const Palette& palette);
// Contents of a list item's wrapping row: its marker, then its runs.
void list_item_row(ui::Context& ctx, std::string_view marker, RunsView spans, float body_size, const Palette& palette);
// One widget per run; linked runs are hyperlinks that open their destination.
void render_spans(ui::Context& ctx, RunsView spans, float body_size, Color32 text_color, Color32 code_color);

void table_grid(ui::Context& ctx, const Block::Table& table, float body_size, const Palette& palette);
void table_cells(ui::Context& ctx, const Block::Table& table, float body_size, const Palette& palette);

}  // namespace ondrel
