#include "ui/popups.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <deque>

#include "ui/separator.hpp"

namespace ui {

namespace {

// What end_* needs of its begin_*; a stack, as menus open inside modals.
struct OpenContainer {
  ImGuiID id = 0;
  FrameStyle frame;
  ImU32 backdrop = 0;
  bool modal = false;
  ImDrawListSplitter splitter;
};

// A deque: a splitter must not be copied while split (its channels would
// share their buffers), and a vector would copy it when it grows.
std::deque<OpenContainer>& open_stack(Context& ctx) {
  return ctx.widget_state<std::deque<OpenContainer>>(ImHashStr("ui.open_containers"));
}

void begin_container(Context& ctx, ImGuiID id, const FrameStyle& frame, bool modal, ImU32 backdrop, float width) {
  auto& stack = open_stack(ctx);
  stack.emplace_back();
  OpenContainer& c = stack.back();
  c.id = id;
  c.frame = frame;
  c.modal = modal;
  c.backdrop = backdrop;
  // A new container is measured in a hidden frame first: draw the next one.
  if (ImGui::IsWindowAppearing()) ctx.request_repaint();
  // Content above, frame (and backdrop) painted behind it at the end.
  c.splitter.Split(ImGui::GetWindowDrawList(), 2);
  c.splitter.SetCurrentChannel(ImGui::GetWindowDrawList(), 1);
  begin_region(ctx, {Flow::TopDown, false, false, width, -1});
}

void end_container(Context& ctx) {
  end_region(ctx);
  auto& stack = open_stack(ctx);
  IM_ASSERT(!stack.empty() && "end without begin");
  OpenContainer& c = stack.back();
  ImDrawList* list = ImGui::GetWindowDrawList();
  c.splitter.SetCurrentChannel(list, 0);
  const ImRect box = ImGui::GetCurrentWindow()->Rect();
  // Shadow and backdrop reach outside the window.
  list->PushClipRect({0, 0}, ImGui::GetIO().DisplaySize, false);
  if (c.modal && (c.backdrop >> IM_COL32_A_SHIFT) != 0) {
    list->AddRectFilled({0, 0}, ImGui::GetIO().DisplaySize, c.backdrop);
  }
  paint_shadow(list, box, c.frame.rounding, c.frame.shadow);
  // The window clips its content half its padding inside its edge; the
  // frame's corners and stroke lie outside that.
  const ImRect line = snap_rect(box);
  if ((c.frame.fill >> IM_COL32_A_SHIFT) != 0) list->AddRectFilled(line.Min, line.Max, c.frame.fill, c.frame.rounding);
  if (c.frame.stroke_width > 0 && (c.frame.stroke_color >> IM_COL32_A_SHIFT) != 0) {
    list->AddRect(line.Min, line.Max, c.frame.stroke_color, c.frame.rounding, 0, c.frame.stroke_width);
  }
  list->PopClipRect();
  c.splitter.Merge(list);
  stack.pop_back();
}

void push_window_style(const FrameStyle& frame) {
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {frame.inner.left, frame.inner.top});
  ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, frame.rounding);
}

void close_popup(ImGuiID popup) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  for (int level = 0; level < g.OpenPopupStack.Size; ++level) {
    if (g.OpenPopupStack[level].PopupId == popup) {
      ImGui::ClosePopupToLevel(level, true);
      return;
    }
  }
}

int consume_escape(Context& ctx) {
  return static_cast<int>(
      std::erase_if(ctx.input().key_presses, [](const KeyPress& p) { return p.key == GLFW_KEY_ESCAPE; }));
}

constexpr ImGuiWindowFlags kContainerFlags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                             ImGuiWindowFlags_NoMove;

}  // namespace

bool begin_popup_menu(Context& ctx, const char* id, const Response& anchor, const PopupMenuOptions& options) {
  const ImGuiID popup = ImGui::GetID(id);
  // While the menu is open the window below takes no clicks: a second click
  // on the anchor lands outside the menu, which closes it. Keyboard
  // activation can still reach an open menu's anchor.
  if (anchor.clicked) {
    if (ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None)) {
      close_popup(popup);
    } else {
      ImGui::OpenPopupEx(popup, ImGuiPopupFlags_None);
    }
  }
  // Escape closes the topmost pop-up only (a menu opened from it goes first).
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (!g.OpenPopupStack.empty() && g.OpenPopupStack.back().PopupId == popup && consume_escape(ctx) > 0) {
    close_popup(popup);
  }
  // Below the anchor: left edges aligned, or right edges for an anchor in
  // the right half of the window, so the menu never leaves it on the right.
  // The pivot places it by this frame's size.
  const bool right_aligned = anchor.rect.GetCenter().x > ImGui::GetIO().DisplaySize.x * 0.5f;
  const float y = anchor.rect.Max.y + options.gap;
  if (right_aligned) {
    ImGui::SetNextWindowPos({anchor.rect.Max.x, y}, ImGuiCond_Always, {1, 0});
  } else {
    ImGui::SetNextWindowPos({anchor.rect.Min.x, y});
  }
  push_window_style(options.frame);
  const bool open = ImGui::BeginPopupEx(popup, kContainerFlags);
  ImGui::PopStyleVar(3);
  if (!open) return false;
  // The right and bottom margins come from the window padding too.
  begin_container(ctx, popup, options.frame, false, 0, options.width);
  return true;
}

void end_popup_menu(Context& ctx) {
  end_container(ctx);
  ImGui::EndPopup();
}

void close_on_escape(Context& ctx) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.OpenPopupStack.empty() || g.OpenPopupStack.back().Window != g.CurrentWindow) return;
  if (consume_escape(ctx) > 0) ImGui::CloseCurrentPopup();
}

void begin_modal(Context& ctx, const char* id, const ModalOptions& options) {
  const ImGuiID modal = ImGui::GetID(id);
  if (!ImGui::IsPopupOpen(modal, ImGuiPopupFlags_None)) ImGui::OpenPopupEx(modal, ImGuiPopupFlags_None);
  // The toolkit's own dimming of what lies below: our backdrop, at once.
  ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
  push_window_style(options.frame);
  const bool open = ImGui::BeginPopupEx(modal, kContainerFlags | ImGuiWindowFlags_Modal);
  ImGui::PopStyleVar(3);
  // Just opened above: the toolkit shows it in this very frame.
  IM_ASSERT(open && "a modal opened in this frame is shown in this frame");
  (void)open;
  begin_container(ctx, modal, options.frame, true, options.backdrop, options.width);
}

bool end_modal(Context& ctx) {
  const ImGuiID modal = open_stack(ctx).back().id;
  end_container(ctx);
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  bool dismiss = !ImGui::IsPopupOpen(modal, ImGuiPopupFlags_AnyPopupLevel);  // closed from inside
  const bool topmost = !g.OpenPopupStack.empty() && g.OpenPopupStack.back().PopupId == modal;
  if (topmost) {
    const ImGuiIO& io = ImGui::GetIO();
    if (io.MouseClicked[0] && !window->Rect().Contains(io.MouseClickedPos[0])) dismiss = true;
    if (consume_escape(ctx) > 0) dismiss = true;
  }
  if (dismiss && ImGui::IsPopupOpen(modal, ImGuiPopupFlags_AnyPopupLevel)) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return dismiss;
}

}  // namespace ui
