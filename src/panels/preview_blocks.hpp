#pragma once
// The preview's blocks below the panel, tables among them (the runs inside
// them are preview_spans.hpp's). Each draws into the current layout region of
// the context; sizes are in points, colours palette roles.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "model/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

using BaseFolder = std::optional<std::filesystem::path>;

// One block with the spaces around it (quotes draw their own blocks inside).
// `key` names the block's content (0: unknown); a long block known by it
// keeps its layout between frames.
void render_block(ui::Context& ctx, const Block& block, float body_size, const BaseFolder& base, const Palette& palette,
                  std::uint64_t key = 0);
// `key` names the blocks' content as a whole (0: unknown).
void render_blocks(ui::Context& ctx, const std::vector<Block>& blocks, float body_size, const BaseFolder& base,
                   const Palette& palette, std::uint64_t key = 0);

void table_grid(ui::Context& ctx, const TableBlock& table, float body_size, const Palette& palette);
void table_cells(ui::Context& ctx, const TableBlock& table, float body_size, const Palette& palette);

}  // namespace ondrel
