#include "ui/grid.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ui/layout.hpp"

namespace ui {

namespace {

// The column widths of every grid measured so far, in one pool, kept as long
// as the context: a grid drawn again after a while lays out by them at once.
// A preview of a long document measures tens of thousands of grids, so each
// keeps only its widths and their place in the pool.
class KeptWidths {
 public:
  std::span<const float> find(ImGuiID id) const {
    const auto it = runs_.find(id);
    if (it == runs_.end()) return {};
    return {pool_.data() + it->second.start, it->second.count};
  }

  void store(ImGuiID id, std::span<const float> widths) {
    if (widths.empty()) {
      if (const auto it = runs_.find(id); it != runs_.end()) {
        abandoned_ += it->second.room;
        runs_.erase(it);
      }
      return;
    }
    Run& run = runs_[id];
    const auto count = static_cast<std::uint32_t>(widths.size());
    if (count > run.room) {
      abandoned_ += run.room;
      run.start = static_cast<std::uint32_t>(pool_.size());
      run.room = count;
      pool_.resize(pool_.size() + count);
    }
    run.count = count;
    std::copy(widths.begin(), widths.end(), pool_.begin() + run.start);
    // Grids that gained columns left their old runs behind.
    if (abandoned_ > 1024 && abandoned_ * 2 > pool_.size()) compact();
  }

 private:
  struct Run {
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    std::uint32_t room = 0;  // count can shrink in place
  };

  void compact() {
    std::vector<float> pool;
    pool.reserve(pool_.size() - abandoned_);
    for (auto& [id, run] : runs_) {
      const auto from = pool_.begin() + run.start;
      run.start = static_cast<std::uint32_t>(pool.size());
      run.room = run.count;
      pool.insert(pool.end(), from, from + run.count);
    }
    pool_ = std::move(pool);
    abandoned_ = 0;
  }

  std::unordered_map<ImGuiID, Run> runs_;
  std::vector<float> pool_;
  std::size_t abandoned_ = 0;
};

// A grid being drawn: what it measures and where its cursor is, in this
// frame only.
struct OpenGrid {
  ImGuiID id = 0;
  std::vector<float> widths;       // from the last frame
  std::vector<float> next_widths;  // measured in this frame
  ImVec2 origin;
  float row_top = 0;
  float row_height = 0;
  float cell_x = 0;
  int column = 0;
  int rows = 0;
};

struct Grids {
  KeptWidths kept;
  // Grids open in this frame, innermost last; entries past `depth` are kept
  // only so their buffers serve the next grid.
  std::vector<OpenGrid> open;
  std::size_t depth = 0;
};

Grids& grids(Context& ctx) { return ctx.widget_state<Grids>(ImHashStr("ui.grids")); }

OpenGrid& current(Context& ctx) {
  Grids& all = grids(ctx);
  IM_ASSERT(all.depth > 0 && "a grid call outside begin_grid/end_grid");
  return all.open[all.depth - 1];
}

float kept_width(const OpenGrid& g) { return g.column < static_cast<int>(g.widths.size()) ? g.widths[g.column] : 0.0f; }

}  // namespace

void begin_grid(Context& ctx, ImGuiID id) {
  Grids& all = grids(ctx);
  if (all.depth == all.open.size()) all.open.emplace_back();
  OpenGrid& g = all.open[all.depth++];
  g.id = id;
  const std::span<const float> kept = all.kept.find(id);
  g.widths.assign(kept.begin(), kept.end());
  g.next_widths.clear();
  // The grid is a column of rows in the enclosing layout.
  begin_region(ctx, {Flow::TopDown, false, false, -1, -1});
  g.origin = current_region(ctx)->rect.Min;
  g.row_top = g.origin.y;
  g.row_height = ctx.style().interact_size.y;
  g.cell_x = g.origin.x;
  g.column = 0;
  g.rows = 0;
}

void begin_grid_cell(Context& ctx) {
  const OpenGrid& g = current(ctx);
  const float min_width = ctx.style().interact_size.x;
  const float width = std::max(kept_width(g), min_width);
  const float height = ctx.style().interact_size.y;
  begin_region_at(ctx, {Flow::LeftToRight, false, true, width, height}, {g.cell_x, g.row_top}, {width, height});
}

void end_grid_cell(Context& ctx) {
  LayoutFrame cell = std::move(ctx.layout_stack().back());
  ctx.layout_stack().pop_back();
  OpenGrid& g = current(ctx);
  const float used = cell.any_item ? cell.used_max.x - cell.rect.Min.x : 0.0f;
  const float width = std::max(used, ctx.style().interact_size.x);
  if (g.column >= static_cast<int>(g.next_widths.size())) g.next_widths.resize(g.column + 1, 0.0f);
  g.next_widths[g.column] = std::max(g.next_widths[g.column], width);
  g.row_height = std::max(g.row_height, cell.line_height);
  g.cell_x += std::max(kept_width(g), width) + ImGui::GetStyle().ItemSpacing.x;
  ++g.column;
}

void end_grid_row(Context& ctx) {
  OpenGrid& g = current(ctx);
  g.row_top += g.row_height + ImGui::GetStyle().ItemSpacing.y;
  g.row_height = ctx.style().interact_size.y;
  g.cell_x = g.origin.x;
  g.column = 0;
  ++g.rows;
}

ImVec2 end_grid(Context& ctx) {
  Grids& all = grids(ctx);
  const OpenGrid& g = current(ctx);
  if (g.next_widths != g.widths) {
    all.kept.store(g.id, g.next_widths);
    ctx.request_repaint();  // the columns take their measured widths
  }
  float width = 0;
  for (float w : g.next_widths) width += w;
  if (!g.next_widths.empty()) width += ImGui::GetStyle().ItemSpacing.x * static_cast<float>(g.next_widths.size() - 1);
  const float height = g.rows > 0 ? g.row_top - g.origin.y - ImGui::GetStyle().ItemSpacing.y : 0.0f;
  allocate(ctx, {width, std::max(height, 0.0f)});
  --all.depth;
  return end_region(ctx);
}

std::span<const float> kept_column_widths(Context& ctx, ImGuiID id) { return grids(ctx).kept.find(id); }

}  // namespace ui
