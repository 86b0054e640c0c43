#pragma once
// Containers above the window: a pop-up menu anchored to a button, and a
// modal box over a dimmed backdrop. Both paint a frame of the caller's
// (fill, stroke, corner radius, inner margin, shadow) instead of the
// toolkit's window background.
#include <imgui.h>

#include "ui/context.hpp"
#include "ui/layout.hpp"
#include "ui/response.hpp"

namespace ui {

struct PopupMenuOptions {
  FrameStyle frame;
  float width = -1;  // of the rows; -1: as wide as the widest row
  float gap = 4;     // between the anchor and the menu
};

// A click on `anchor` opens the menu below it, a further click closes it;
// a click outside closes it too, and so does Escape while it is the topmost
// pop-up (that press is then consumed). While open, returns true: draw the rows
// (top to bottom) and call end_popup_menu.
bool begin_popup_menu(Context& ctx, const char* id, const Response& anchor, const PopupMenuOptions& options);
void end_popup_menu(Context& ctx);

// For a pop-up of the toolkit's own (a combo box's list), called inside it:
// closes it when Escape was pressed while it is the topmost pop-up, and
// consumes that press, as the menus above do.
void close_on_escape(Context& ctx);

struct ModalOptions {
  FrameStyle frame;
  float width = -1;  // of the content; -1: as wide as the content
  ImU32 backdrop = IM_COL32(0, 0, 0, 100);
};

// Shows the modal `id` (call every frame it is to show): a box centred in
// the window over a dimmed backdrop that blocks the widgets below it.
void begin_modal(Context& ctx, const char* id, const ModalOptions& options);
// Ends it. True when it asks to be closed: its backdrop was clicked, content
// asked its container to close (ImGui::CloseCurrentPopup), or Escape was
// pressed while it is the topmost modal and no pop-up is open above it (that
// press is then consumed).
bool end_modal(Context& ctx);

}  // namespace ui
