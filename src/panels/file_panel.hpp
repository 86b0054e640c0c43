#pragma once
// The left side panel: the documents of one folder as a tree, under a header
// with Refresh and Choose folder.
#include "model/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

// The panel's body, run in the side panel's region.
void file_panel(ui::Context& ctx, App& app);

// The header row's items, run in a left-to-right row.
void file_panel_header(ui::Context& ctx, App& app);

// The contents of the tree's scroll area: one row per node, recursing into
// the open folders (rows outside the clip area only take their room), then
// the clicked file opened once the whole tree was drawn. A folder click
// toggles its path in `app.expanded_folders`, seen from the next frame on.
// Paths compare component by component.
void file_tree_body(ui::Context& ctx, App& app);

}  // namespace ondrel
