/*
 * Lays out widgets in nested regions kept on the context's layout stack, on top of Dear ImGui's
 * own cursor. begin_region and begin_frame_box push a LayoutFrame into a slot taken from the
 * parent region, or from the window cursor when no region of this window is open. allocate and
 * add_space then move that frame's cursor along its flow. end_region and end_frame_box pop it,
 * measure what its items used and advance the parent past it, so begins and ends must pair and
 * nest. Frame boxes draw their contents into a second draw-list channel so that the box, whose
 * size is known only at the end, can be painted beneath them.
 */
#include "ui/layout.hpp"

#include <algorithm>
#include <cmath>

#include "ui/separator.hpp"

namespace ui {

namespace {

// A negative component means the style's ItemSpacing: options {-1, 2} with ItemSpacing {8, 4} give
// {8, 2}.
ImVec2 style_spacing(const RegionOptions& options) {
  const ImVec2 s = ImGui::GetStyle().ItemSpacing;
  return {options.spacing.x < 0 ? s.x : options.spacing.x, options.spacing.y < 0 ? s.y : options.spacing.y};
}

// The top frame counts only if it was pushed in the current window; inside another window every
// function falls back to ImGui's cursor.
bool in_region(Context& ctx) {
  auto& stack = ctx.layout_stack();
  return !stack.empty() && stack.back().window == ImGui::GetCurrentWindow();
}

// Where a child region starts and how much room it has, in the parent.
ImRect child_slot(Context& ctx) {
  if (!in_region(ctx)) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    return {pos, {pos.x + std::max(avail.x, 0.0f), pos.y + std::max(avail.y, 0.0f)}};
  }
  LayoutFrame& p = ctx.layout_stack().back();
  switch (p.options.flow) {
    // Full parent width, starting after the pending gap; the bottom is clamped so the slot never
    // has negative height.
    case Flow::TopDown: {
      const float y = p.cursor.y + (p.gap_due ? p.spacing.y : 0);
      return {{p.rect.Min.x, y}, {p.rect.Max.x, std::max(p.rect.Max.y, y)}};
    }
    case Flow::LeftToRight: {
      const float x = p.cursor.x + (p.gap_due ? p.spacing.x : 0);
      const float top = p.options.wrap ? p.line_top : p.rect.Min.y;
      return {{x, top}, {std::max(p.rect.Max.x, x), top + p.line_height}};
    }
    // The slot is everything left of the cursor, so a child of unset width takes all of it.
    case Flow::RightToLeft: {
      const float x = p.cursor.x - (p.gap_due ? p.spacing.x : 0);
      return {{p.rect.Min.x, p.rect.Min.y}, {std::max(x, p.rect.Min.x), p.rect.Min.y + p.line_height}};
    }
  }
  return {};
}

// The first item replaces the box set at push instead of joining it, and every item makes the next
// one pay the spacing.
void note_used(LayoutFrame& f, const ImRect& r) {
  f.gap_due = true;
  if (!f.any_item) {
    f.used_min = r.Min;
    f.used_max = r.Max;
  } else {
    f.used_min = ImMin(f.used_min, r.Min);
    f.used_max = ImMax(f.used_max, r.Max);
  }
  f.any_item = true;
}

// Unset width takes the slot's; a top-down region fills the slot's height, a row takes
// interact_size.y unless nested in a row. A row's cursor starts at its right edge when it runs
// right to left.
void push_region(Context& ctx, const RegionOptions& options, const ImRect& slot, bool owns_cursor,
                 bool inside_row = false) {
  LayoutFrame f;
  f.options = options;
  f.spacing = style_spacing(options);
  f.window = ImGui::GetCurrentWindow();
  f.owns_cursor = owns_cursor;
  const float width = options.width < 0 ? slot.GetWidth() : options.width;
  float height;
  if (options.flow == Flow::TopDown) {
    height = options.height < 0 ? slot.GetHeight() : options.height;
  } else {
    // A run nested in a row spans the row's height, so both centre alike.
    const float natural = inside_row ? slot.GetHeight() : ctx.style().interact_size.y;
    height = options.height < 0 ? natural : options.height;
  }
  f.rect = {slot.Min, {slot.Min.x + width, slot.Min.y + height}};
  f.line_top = f.rect.Min.y;
  f.line_height = options.flow == Flow::TopDown ? 0 : height;
  f.cursor = options.flow == Flow::RightToLeft ? ImVec2{f.rect.Max.x, f.rect.Min.y} : f.rect.Min;
  f.used_min = f.used_max = f.rect.Min;
  ctx.layout_stack().push_back(std::move(f));
}

// Moves the parent past a finished child of `rect`.
void advance_parent(Context& ctx, const ImRect& rect) {
  // Outside a region, a Dummy of the child's size reserves it, so ImGui's own layout continues
  // below it.
  if (!in_region(ctx)) {
    ImGui::SetCursorScreenPos(rect.Min);
    ImGui::Dummy(rect.GetSize());
    return;
  }
  LayoutFrame& p = ctx.layout_stack().back();
  switch (p.options.flow) {
    case Flow::TopDown: p.cursor.y = rect.Max.y; break;
    case Flow::LeftToRight:
      p.cursor.x = rect.Max.x;
      // A row grows to its tallest child; end_region and centring both read this height.
      p.line_height = std::max(p.line_height, rect.GetHeight());
      break;
    case Flow::RightToLeft:
      p.cursor.x = rect.Min.x;
      p.line_height = std::max(p.line_height, rect.GetHeight());
      break;
  }
  note_used(p, rect);
}

}  // namespace

LayoutFrame* current_region(Context& ctx) { return in_region(ctx) ? &ctx.layout_stack().back() : nullptr; }

void begin_region(Context& ctx, const RegionOptions& options) {
  const bool owns_cursor = !in_region(ctx);
  // inside_row holds when the parent flows sideways, which decides the child row's natural height
  // in push_region.
  const bool inside_row = !owns_cursor && ctx.layout_stack().back().options.flow != Flow::TopDown;
  push_region(ctx, options, child_slot(ctx), owns_cursor, inside_row);
}

void begin_region_at(Context& ctx, const RegionOptions& options, ImVec2 top_left, ImVec2 room) {
  const bool owns_cursor = !in_region(ctx);
  push_region(ctx, options, ImRect(top_left, top_left + room), owns_cursor, true);
  // A placed region does not advance its parent when it ends; the caller chose its place.
  ctx.layout_stack().back().placed = true;
}

ImVec2 end_region(Context& ctx) {
  auto& stack = ctx.layout_stack();
  IM_ASSERT(!stack.empty() && "end_region without begin_region");
  LayoutFrame f = std::move(stack.back());
  stack.pop_back();
  ImRect used = f.rect;
  // Unset height shrinks to the last item's bottom, or to the top when empty: items ending at
  // y=160 in a region starting at y=100 give a used height of 60.
  if (f.options.flow == Flow::TopDown) {
    const float bottom = f.any_item ? f.used_max.y : f.rect.Min.y;
    used.Max.y = f.options.height < 0 ? bottom : f.rect.Max.y;
    // Any positive min_width keeps the full slot width as well as setting a floor.
    if (f.options.width < 0 && f.options.min_width <= 0 && f.any_item) {
      used.Max.x = std::max(f.used_max.x, f.rect.Min.x);
    }
    used.Max.x = std::max(used.Max.x, f.rect.Min.x + f.options.min_width);
  } else {
    // A wrapped row ends at its last line's bottom, but never above its first rect.
    const float bottom = f.options.wrap ? f.line_top + f.line_height : f.rect.Min.y + f.line_height;
    used.Max.y = std::max(f.rect.Max.y, bottom);
  }
  if (f.placed) return used.GetSize();
  advance_parent(ctx, used);
  return used.GetSize();
}

ImRect allocate(Context& ctx, ImVec2 size) {
  // Outside a region ItemSize reserves the rect at ImGui's cursor.
  if (!in_region(ctx)) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImRect rect(pos, {pos.x + size.x, pos.y + size.y});
    ImGui::ItemSize(rect);
    return rect;
  }
  LayoutFrame& f = ctx.layout_stack().back();
  ImRect rect;
  switch (f.options.flow) {
    case Flow::TopDown: {
      const float y = f.cursor.y + (f.gap_due ? f.spacing.y : 0);
      float x = f.rect.Min.x;
      // Centring never moves an item left of the region when it is wider than the region.
      if (f.options.center_cross) x += std::max(0.0f, (f.rect.GetWidth() - size.x) * 0.5f);
      rect = {{x, y}, {x + size.x, y + size.y}};
      f.cursor.y = rect.Max.y;
      break;
    }
    case Flow::LeftToRight: {
      float x = f.cursor.x + (f.gap_due ? f.spacing.x : 0);
      // With rect 0..200, cursor 150, spacing 8 and width 60, x=158 overflows, so the item opens a
      // line at x=0 below. An item already at the left edge never wraps, so an oversized one
      // cannot wrap forever.
      if (f.options.wrap && f.any_item && x + size.x > f.rect.Max.x && x > f.rect.Min.x) {
        f.gap_due = false;
        f.line_top += f.line_height + f.spacing.y;
        // Only the first line is held to the row height; later ones fit their items.
        f.line_height = f.options.height < 0 ? 0.0f : f.options.height;
        x = f.rect.Min.x;
      }
      float y = f.line_top;
      // On a later line of an unset-height row line_height starts at 0, so items there sit at the
      // line's top instead of being centred.
      if (f.options.center_cross) y += std::max(0.0f, (f.line_height - size.y) * 0.5f);
      rect = {{x, y}, {x + size.x, y + size.y}};
      f.cursor.x = rect.Max.x;
      f.line_height = std::max(f.line_height, rect.Max.y - f.line_top);
      break;
    }
    case Flow::RightToLeft: {
      const float right = f.cursor.x - (f.gap_due ? f.spacing.x : 0);
      float y = f.rect.Min.y;
      if (f.options.center_cross) y += std::max(0.0f, (f.line_height - size.y) * 0.5f);
      // Items stack leftwards from the right edge; the cursor moves to each item's left side.
      rect = {{right - size.x, y}, {right, y + size.y}};
      f.cursor.x = rect.Min.x;
      f.line_height = std::max(f.line_height, rect.Max.y - f.rect.Min.y);
      break;
    }
  }
  note_used(f, rect);
  return rect;
}

ImRect place_next(Context& ctx, ImVec2 size) {
  const bool region = in_region(ctx);
  // Inside a region the ImGui cursor is moved to the slot, so the widget drawn next lands there.
  // Outside one an empty rect at the cursor is returned and nothing is reserved.
  const ImRect rect = region ? allocate(ctx, size) : ImRect(ImGui::GetCursorScreenPos(), ImGui::GetCursorScreenPos());
  if (region) ImGui::SetCursorScreenPos(rect.Min);
  return rect;
}

void add_space(Context& ctx, float amount) {
  if (!in_region(ctx)) {
    // The window's own layout stacks top down.
    ImGui::Dummy({0, std::max(0.0f, amount - ImGui::GetStyle().ItemSpacing.y)});
    return;
  }
  LayoutFrame& f = ctx.layout_stack().back();
  switch (f.options.flow) {
    case Flow::TopDown: f.cursor.y += amount + (f.gap_due ? f.spacing.y : 0); break;
    case Flow::LeftToRight: f.cursor.x += amount + (f.gap_due ? f.spacing.x : 0); break;
    case Flow::RightToLeft: f.cursor.x -= amount + (f.gap_due ? f.spacing.x : 0); break;
  }
  // The space counts towards the region's extent, but the gap before the
  // next item was taken here already.
  const ImRect r(f.cursor, f.cursor);
  const bool had = f.any_item;
  note_used(f, r);
  // Space before the first item keeps the used box anchored at the region's top-left, so leading
  // space counts.
  if (!had) f.used_min = f.rect.Min;
  f.gap_due = false;
}

ImVec2 available(Context& ctx) {
  if (!in_region(ctx)) return ImGui::GetContentRegionAvail();
  const LayoutFrame& f = ctx.layout_stack().back();
  const float gap_x = f.gap_due ? f.spacing.x : 0;
  const float gap_y = f.gap_due ? f.spacing.y : 0;
  switch (f.options.flow) {
    // Room left after the pending gap; rows report their line height as the height.
    case Flow::TopDown: return {f.rect.GetWidth(), std::max(0.0f, f.rect.Max.y - f.cursor.y - gap_y)};
    case Flow::LeftToRight: return {std::max(0.0f, f.rect.Max.x - f.cursor.x - gap_x), f.line_height};
    case Flow::RightToLeft: return {std::max(0.0f, f.cursor.x - gap_x - f.rect.Min.x), f.line_height};
  }
  return {};
}

void begin_frame_box(Context& ctx, const FrameStyle& style, float width, float height) {
  const ImRect slot = child_slot(ctx);
  const bool owns_cursor = !in_region(ctx);
  const float outer_width = width < 0 ? slot.GetWidth() : width;
  // The inner rect is the slot less the margins, clamped below so it never inverts.
  ImRect inner = {{slot.Min.x + style.inner.left, slot.Min.y + style.inner.top},
                  {slot.Min.x + outer_width - style.inner.right, slot.Max.y - style.inner.bottom}};
  inner.Max.x = std::max(inner.Max.x, inner.Min.x);
  inner.Max.y = std::max(inner.Max.y, inner.Min.y);
  RegionOptions options{Flow::TopDown, false, false, inner.GetWidth(),
                        height < 0 ? -1 : std::max(0.0f, height - style.inner.top - style.inner.bottom)};
  push_region(ctx, options, inner, owns_cursor);
  LayoutFrame& f = ctx.layout_stack().back();
  // Contents draw into channel 1; the box goes into channel 0 at end_frame_box, beneath them.
  f.splitter = std::make_unique<ImDrawListSplitter>();
  f.splitter->Split(ImGui::GetWindowDrawList(), 2);
  f.splitter->SetCurrentChannel(ImGui::GetWindowDrawList(), 1);
  f.fill = style.fill;
  f.stroke_width = style.stroke_width;
  f.stroke_color = style.stroke_color;
  f.rounding = style.rounding;
  f.margin_left = style.inner.left;
  f.margin_right = style.inner.right;
  f.margin_top = style.inner.top;
  f.margin_bottom = style.inner.bottom;
  f.shadow = style.shadow;
}

ImRect end_frame_box(Context& ctx) {
  auto& stack = ctx.layout_stack();
  IM_ASSERT(!stack.empty() && stack.back().splitter && "end_frame_box without begin_frame_box");
  LayoutFrame f = std::move(stack.back());
  stack.pop_back();
  // Height as in end_region: unset height ends at the last item, or at the top when empty; the
  // margins are added around it.
  const float content_bottom = f.options.height < 0 ? (f.any_item ? f.used_max.y : f.rect.Min.y) : f.rect.Max.y;
  const ImRect outer({f.rect.Min.x - f.margin_left, f.rect.Min.y - f.margin_top},
                     {f.rect.Max.x + f.margin_right, content_bottom + f.margin_bottom});
  ImDrawList* list = ImGui::GetWindowDrawList();
  f.splitter->SetCurrentChannel(list, 0);
  // Boxes far outside the clip area (a long scrolled column) paint nothing:
  // their shapes would only fill the draw list.
  ImRect painted = outer;
  // The test rect is grown by everything that paints outside the box: blur, spread, outline and
  // the larger offset component.
  painted.Expand(f.shadow.blur + f.shadow.spread + f.stroke_width +
                 std::max(std::abs(f.shadow.offset.x), std::abs(f.shadow.offset.y)));
  if (ImGui::IsRectVisible(painted.Min, painted.Max)) {
    paint_shadow(list, outer, f.rounding, f.shadow);
    // On whole pixels, so a 1-pt outline covers single pixels and the fill meets it.
    const ImRect snapped = snap_rect(outer);
    if ((f.fill >> IM_COL32_A_SHIFT) != 0) list->AddRectFilled(snapped.Min, snapped.Max, f.fill, f.rounding);
    if (f.stroke_width > 0 && (f.stroke_color >> IM_COL32_A_SHIFT) != 0) {
      list->AddRect(snapped.Min, snapped.Max, f.stroke_color, f.rounding, 0, f.stroke_width);
    }
  }
  // Merging joins both channels back into the window's list, the box underneath.
  f.splitter->Merge(list);
  advance_parent(ctx, outer);
  return outer;
}

void paint_shadow(ImDrawList* list, const ImRect& rect, float rounding, const Shadow& shadow) {
  const float alpha = static_cast<float>((shadow.color >> IM_COL32_A_SHIFT) & 0xFF);
  // No alpha or no blur paints no shadow.
  if (alpha <= 0 || shadow.blur <= 0) return;
  // A blur approximated by stacked, growing, faint rounded rectangles.
  const int steps = std::clamp(static_cast<int>(shadow.blur / 2), 4, 16);
  const ImRect base(rect.Min + shadow.offset - ImVec2(shadow.spread, shadow.spread),
                    rect.Max + shadow.offset + ImVec2(shadow.spread, shadow.spread));
  const ImU32 rgb = shadow.color & ~IM_COL32_A_MASK;
  // Largest layer first: with blur 12 and alpha 120, i=6 grows by 6 with alpha 10, and i=1 grows
  // by 1 with alpha 18. The layers overlap, so the shadow darkens towards the box.
  for (int i = steps; i >= 1; --i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const float grow = shadow.blur * 0.5f * t;
    // Premultiplied black: only alpha carries the shadow.
    const float a = alpha / static_cast<float>(steps) * (1.0f - t * 0.5f);
    const auto step_alpha = static_cast<ImU32>(std::clamp(a, 0.0f, 255.0f));
    list->AddRectFilled(base.Min - ImVec2(grow, grow), base.Max + ImVec2(grow, grow), rgb | (step_alpha << IM_COL32_A_SHIFT),
                        rounding + grow);
  }
}

}  // namespace ui
