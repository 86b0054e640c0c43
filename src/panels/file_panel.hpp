#pragma once
// The left side panel: the documents of one folder as a tree, under a header
// with Refresh and Choose folder.
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "model/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

// The panel's body, run in the side panel's region.
void file_panel(ui::Context& ctx, App& app);

// The header row's items, run in a left-to-right row.
void file_panel_header(ui::Context& ctx, App& app);

// The contents of the tree's scroll area: the tree, then the clicked file
// opened once the whole tree was drawn.
void file_tree_body(ui::Context& ctx, App& app);

// One row per node in the current top-down region, recursing into the open
// folders; rows outside the clip area only take their room. A folder click
// toggles its path in `expanded` (seen from the next frame on); a file click
// sets `clicked`. Paths compare component by component.
void draw_tree(ui::Context& ctx, const Palette& palette, const std::vector<FileNode>& nodes,
               std::set<std::filesystem::path>& expanded, const std::optional<std::filesystem::path>& current,
               std::optional<std::filesystem::path>& clicked, int depth);

}  // namespace ondrel
