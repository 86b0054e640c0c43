#pragma once
// The live preview: the right side panel's content, drawn every frame from
// the preview model. It never changes `App`; its links open in the browser.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "model/app.hpp"
#include "labels/labels.hpp"
#include "ui/context.hpp"

namespace ondrel {

void preview_panel(ui::Context& ctx, App& app);

void preview_panel_header(ui::Context& ctx, const Palette& palette, const Labels& labels);

// `source_text` is the text the blocks were built from: while it stays the
// same, so do the blocks, and their measured heights serve again.
void preview_body(ui::Context& ctx, float body_size, const std::optional<std::filesystem::path>& current_file,
                  const std::optional<std::filesystem::path>& folder, const std::vector<Block>& blocks,
                  std::string_view source_text, const Palette& palette);

}  // namespace ondrel
