#include "ui/grid.hpp"

#include <algorithm>
#include <bit>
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

// A keyed grid measured whole: where each of its cells goes.
struct Measured {
  std::vector<float> widths;
  std::vector<float> heights;
  int last_frame = 0;  // drawn last
};

// One measurement per grid, kept while the grid is out of sight: a table
// scrolled back into view is not measured whole again because others were
// drawn meanwhile.
class MeasuredGrids {
 public:
  Measured* find(ImGuiID id, std::uint64_t key, int frame) {
    const auto it = grids_.find(key);
    if (it == grids_.end()) return nullptr;
    it->second.measured.last_frame = frame;
    claim(id, key, it->second);
    return &it->second.measured;
  }

  void store(ImGuiID id, std::uint64_t key, Measured measured) {
    forget(key);
    Kept& kept = grids_[key];
    kept.measured = std::move(measured);
    claim(id, key, kept);
    floats_ += size_of(kept.measured);
    trim(kept.measured.last_frame);
  }

  void forget(std::uint64_t key) {
    const auto it = grids_.find(key);
    if (it == grids_.end()) return;
    if (const auto owner = keys_.find(it->second.owner); owner != keys_.end() && owner->second == key) {
      keys_.erase(owner);
    }
    floats_ -= size_of(it->second.measured);
    grids_.erase(it);
  }

 private:
  struct Kept {
    Measured measured;
    ImGuiID owner = 0;  // the grid that drew it last
  };

  static std::size_t size_of(const Measured& m) { return m.widths.size() + m.heights.size(); }

  // A grid under a new key replaces its old measurement: a large table
  // edited key by key keeps one.
  void claim(ImGuiID id, std::uint64_t key, Kept& kept) {
    if (kept.owner != id) {
      if (const auto old = keys_.find(kept.owner); old != keys_.end() && old->second == key) keys_.erase(old);
      kept.owner = id;
    }
    const auto [it, added] = keys_.try_emplace(id, key);
    if (added || it->second == key) return;
    const std::uint64_t old_key = it->second;
    it->second = key;
    if (const auto old = grids_.find(old_key); old != grids_.end() && old->second.owner == id) {
      floats_ -= size_of(old->second.measured);
      grids_.erase(old);
    }
  }

  // Grids gone from the document leave theirs behind: past a bound the ones
  // drawn longest ago go, never one drawn in this frame.
  void trim(int frame) {
    while (grids_.size() > kMaxGrids || floats_ > kMaxFloats) {
      auto oldest = grids_.end();
      for (auto it = grids_.begin(); it != grids_.end(); ++it) {
        if (oldest == grids_.end() || it->second.measured.last_frame < oldest->second.measured.last_frame) oldest = it;
      }
      if (oldest->second.measured.last_frame >= frame) return;
      forget(oldest->first);
    }
  }

  static constexpr std::size_t kMaxGrids = 256;
  static constexpr std::size_t kMaxFloats = std::size_t{4} << 20;
  // By key, not by id: a table that moves to another block keeps them.
  std::unordered_map<std::uint64_t, Kept> grids_;
  std::unordered_map<ImGuiID, std::uint64_t> keys_;  // each grid's last key
  std::size_t floats_ = 0;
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
  // Keyed grids only.
  std::uint64_t key = 0;  // 0: not keyed
  std::size_t all_rows = 0;
  const Measured* measured = nullptr;  // while laid out by it
  std::vector<float> heights;          // measured in this frame
  float end_top = 0;                   // the next row's top after the last
  float row_left = 0;                  // of the first column due
  int first_column = 0;
  bool outgrown = false;  // a cell took more than it was measured to
};

struct Grids {
  KeptWidths kept;
  MeasuredGrids measured;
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

std::uint64_t mix(std::uint64_t key, std::uint64_t more) {
  return (key ^ more) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
}

std::uint64_t vec_bits(ImVec2 v) {
  return std::uint64_t{std::bit_cast<std::uint32_t>(v.x)} << 32 | std::bit_cast<std::uint32_t>(v.y);
}

// What a measured grid's places depend on besides its cells.
std::uint64_t measure_key(Context& ctx, std::uint64_t content_key, std::size_t rows) {
  std::uint64_t key = mix(content_key, rows);
  key = mix(key, static_cast<std::uint64_t>(ctx.fonts().rebuild_count()));
  key = mix(key, vec_bits(ctx.style().interact_size));
  return mix(key, vec_bits(ImGui::GetStyle().ItemSpacing));
}

// The rows and columns of a measured grid that reach into the clip area or
// its margin. The cursor moves over the others as laying them out would
// move it, sum by sum, so each cell lands where it always did.
GridCells due_cells(Context& ctx, OpenGrid& g) {
  const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
  const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
  const ImVec2 margin = ctx.style().interact_size;
  GridCells due;
  const std::vector<float>& heights = g.measured->heights;
  std::size_t row = 0;
  float top = g.origin.y;
  for (; row < heights.size() && top + heights[row] < clip.Min.y - margin.y; ++row) top += heights[row] + spacing.y;
  due.first_row = row;
  g.row_top = top;
  for (; row < heights.size() && top <= clip.Max.y + margin.y; ++row) top += heights[row] + spacing.y;
  due.end_row = row;
  for (; row < heights.size(); ++row) top += heights[row] + spacing.y;
  g.end_top = top;

  const float min_width = ctx.style().interact_size.x;
  const auto advance = [&](std::size_t column) { return std::max(g.widths[column], min_width); };
  std::size_t column = 0;
  float left = g.origin.x;
  for (; column < g.widths.size() && left + advance(column) < clip.Min.x - margin.x; ++column) {
    left += advance(column) + spacing.x;
  }
  due.first_column = column;
  g.first_column = static_cast<int>(column);
  g.row_left = left;
  for (; column < g.widths.size() && left <= clip.Max.x + margin.x; ++column) left += advance(column) + spacing.x;
  due.end_column = column;

  g.rows = static_cast<int>(due.first_row);
  g.cell_x = g.row_left;
  g.column = g.first_column;
  return due;
}

// Keeps what the frame measured; the widths in use for the grid's size.
const std::vector<float>& keep_measures(Context& ctx, OpenGrid& g) {
  Grids& all = grids(ctx);
  if (g.measured != nullptr) {
    g.row_top = g.end_top;
    g.rows = static_cast<int>(g.all_rows);
    if (g.outgrown) {
      all.measured.forget(g.key);
      ctx.request_repaint();  // measured whole again
    }
    return g.widths;
  }
  if (g.next_widths != g.widths) {
    all.kept.store(g.id, g.next_widths);
    ctx.request_repaint();  // the columns take their measured widths
  }
  // Measured with stand-in glyphs, a grid takes other sizes once they are baked.
  if (g.key != 0 && static_cast<std::size_t>(g.rows) == g.all_rows && !ctx.fonts().needs_rebuild()) {
    all.measured.store(g.id, g.key, {g.next_widths, std::move(g.heights), ctx.frame_count()});
    g.heights.clear();
  }
  return g.next_widths;
}

}  // namespace

void begin_grid(Context& ctx, ImGuiID id) {
  Grids& all = grids(ctx);
  if (all.depth == all.open.size()) all.open.emplace_back();
  OpenGrid& g = all.open[all.depth++];
  g.id = id;
  const std::span<const float> kept = all.kept.find(id);
  g.widths.assign(kept.begin(), kept.end());
  g.next_widths.clear();
  g.key = 0;
  g.measured = nullptr;
  g.heights.clear();
  g.outgrown = false;
  // The grid is a column of rows in the enclosing layout.
  begin_region(ctx, {Flow::TopDown, false, false, -1, -1});
  g.origin = current_region(ctx)->rect.Min;
  g.row_top = g.origin.y;
  g.row_height = ctx.style().interact_size.y;
  g.cell_x = g.origin.x;
  g.column = 0;
  g.rows = 0;
}

GridCells begin_grid(Context& ctx, ImGuiID id, std::uint64_t content_key, std::size_t rows) {
  begin_grid(ctx, id);
  Grids& all = grids(ctx);
  OpenGrid& g = current(ctx);
  g.key = measure_key(ctx, content_key, rows);
  g.all_rows = rows;
  Measured* measured = all.measured.find(id, g.key, ctx.frame_count());
  if (measured == nullptr || measured->heights.size() != rows) return {0, rows};
  g.measured = measured;
  // Should its cells change, the next measuring starts from these widths.
  if (!std::ranges::equal(g.widths, measured->widths)) all.kept.store(id, measured->widths);
  g.widths = measured->widths;
  return due_cells(ctx, g);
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
  if (g.measured != nullptr && width > kept_width(g)) g.outgrown = true;
  g.row_height = std::max(g.row_height, cell.line_height);
  g.cell_x += std::max(kept_width(g), width) + ImGui::GetStyle().ItemSpacing.x;
  ++g.column;
}

void end_grid_row(Context& ctx) {
  OpenGrid& g = current(ctx);
  if (g.measured != nullptr) {
    const std::vector<float>& heights = g.measured->heights;
    const float kept = static_cast<std::size_t>(g.rows) < heights.size() ? heights[g.rows] : 0.0f;
    if (g.row_height > kept) g.outgrown = true;
    g.row_height = kept;
  } else if (g.key != 0) {
    g.heights.push_back(g.row_height);
  }
  g.row_top += g.row_height + ImGui::GetStyle().ItemSpacing.y;
  g.row_height = ctx.style().interact_size.y;
  g.cell_x = g.measured != nullptr ? g.row_left : g.origin.x;
  g.column = g.measured != nullptr ? g.first_column : 0;
  ++g.rows;
}

ImVec2 end_grid(Context& ctx) {
  Grids& all = grids(ctx);
  OpenGrid& g = current(ctx);
  const std::vector<float>& widths = keep_measures(ctx, g);
  float width = 0;
  for (float w : widths) width += w;
  if (!widths.empty()) width += ImGui::GetStyle().ItemSpacing.x * static_cast<float>(widths.size() - 1);
  const float height = g.rows > 0 ? g.row_top - g.origin.y - ImGui::GetStyle().ItemSpacing.y : 0.0f;
  allocate(ctx, {width, std::max(height, 0.0f)});
  --all.depth;
  return end_region(ctx);
}

std::span<const float> kept_column_widths(Context& ctx, ImGuiID id) { return grids(ctx).kept.find(id); }

}  // namespace ui
