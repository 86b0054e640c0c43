#pragma once
// The per-frame update: shortcuts, the apply steps, the Markdown step, and
// the layout of the window, in a fixed order.
#include "model/app.hpp"
#include "ui/context.hpp"
#include "ui/side_panels.hpp"
#include "documents/folder_scanner.hpp"
#include "app/markdown_step.hpp"

namespace ondrel {

// The top bar, the three side panels and the central area; their ids are
// fixed so the toolkit keeps their sizes.
inline constexpr const char* kTopBarId = "top_bar";
inline constexpr const char* kFilePanelId = "file_panel";
inline constexpr const char* kOutlinePanelId = "outline_panel";
inline constexpr const char* kPreviewPanelId = "preview_panel";
inline constexpr const char* kCentralId = "central";

ui::SidePanelOptions file_panel_options(const Palette& palette);
ui::SidePanelOptions outline_panel_options(const Palette& palette);
ui::SidePanelOptions preview_panel_options(const Palette& palette);

void update(App& app, MarkdownStep& markdown, FolderScanner& folders, ui::Context& ctx);

}  // namespace ondrel
