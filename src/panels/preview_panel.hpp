#pragma once
// The live preview: the right side panel's content, drawn every frame from
// the preview model. It never changes `App`; its links open in the browser.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "model/app.hpp"
#include "ui/context.hpp"
#include "labels/labels.hpp"

namespace ondrel {

void preview_panel(ui::Context& ctx, App& app);

void preview_panel_header(ui::Context& ctx, const Palette& palette, const Labels& labels);

// `keys` are the blocks' fingerprints (block_hash): a block that kept its
// key keeps its measured height, wherever it moved.
void preview_body(ui::Context& ctx, float body_size, const std::optional<std::filesystem::path>& current_file,
                  const std::optional<std::filesystem::path>& folder, const std::vector<Block>& blocks,
                  const std::vector<std::uint64_t>& keys, const Palette& palette);

}  // namespace ondrel
