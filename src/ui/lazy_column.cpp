#include "ui/lazy_column.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ui/layout.hpp"

namespace ui {

namespace {

// What an item took the last time it was laid out, in four bytes, as a long
// preview keeps one per block: its room after the leading item spacing,
// whether the spacing is due after it, and whether it placed nothing at all
// (then its room is 0).
class Extent {
 public:
  Extent() = default;  // not known
  // `rest` is finite and not negative.
  Extent(float rest, bool gap_after, bool empty)
      : bits_((empty ? kEmpty : std::bit_cast<std::uint32_t>(rest + 0.0f)) | (gap_after ? kGapAfter : 0u)) {}

  bool known() const { return bits_ != kUnknown; }
  bool empty() const { return (bits_ & ~kGapAfter) == kEmpty; }
  bool gap_after() const { return (bits_ & kGapAfter) != 0; }
  float rest() const { return empty() ? 0.0f : std::bit_cast<float>(bits_ & ~kGapAfter); }

 private:
  // The room is never negative nor infinite, so its sign bit and the
  // pattern of infinity are free for the two flags.
  static constexpr std::uint32_t kGapAfter = 0x8000'0000u;
  static constexpr std::uint32_t kEmpty = 0x7F80'0000u;
  static constexpr std::uint32_t kUnknown = 0xFFFF'FFFFu;  // a NaN's pattern
  std::uint32_t bits_ = kUnknown;
};
static_assert(sizeof(Extent) == 4);

LayoutFrame& column(Context& ctx) {
  LayoutFrame* f = current_region(ctx);
  IM_ASSERT(f != nullptr && f->options.flow == Flow::TopDown && "a lazy column lives in a top-down region");
  return *f;
}

}  // namespace

struct LazyColumn::State {
  std::uint64_t layout = 0;
  bool started = false;
  std::vector<std::uint64_t> keys;
  std::vector<Extent> extents;

  void reset(std::uint64_t layout_key, std::span<const std::uint64_t> item_keys) {
    layout = layout_key;
    started = true;
    keys.assign(item_keys.begin(), item_keys.end());
    extents.assign(item_keys.size(), Extent{});
  }

  // Items that kept their key keep their extent, wherever they moved. Only
  // the span between the common ends changed, and what moved lies in it:
  // an edit of a long column costs the edit.
  void rekey(std::span<const std::uint64_t> item_keys) {
    const std::size_t shorter = std::min(keys.size(), item_keys.size());
    std::size_t prefix = 0;
    while (prefix < shorter && keys[prefix] == item_keys[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && keys[keys.size() - 1 - suffix] == item_keys[item_keys.size() - 1 - suffix]) {
      ++suffix;
    }
    const std::size_t old_end = keys.size() - suffix, new_end = item_keys.size() - suffix;
    std::unordered_map<std::uint64_t, Extent> known;
    known.reserve(old_end - prefix);
    for (std::size_t i = prefix; i < old_end; ++i) {
      if (extents[i].known()) known.emplace(keys[i], extents[i]);
    }
    std::vector<Extent> middle(new_end - prefix);
    for (std::size_t i = prefix; i < new_end; ++i) {
      if (auto it = known.find(item_keys[i]); it != known.end()) middle[i - prefix] = it->second;
    }
    const auto at = static_cast<std::ptrdiff_t>(prefix);
    keys.erase(keys.begin() + at, keys.begin() + static_cast<std::ptrdiff_t>(old_end));
    keys.insert(keys.begin() + at, item_keys.begin() + at, item_keys.begin() + static_cast<std::ptrdiff_t>(new_end));
    extents.erase(extents.begin() + at, extents.begin() + static_cast<std::ptrdiff_t>(old_end));
    extents.insert(extents.begin() + at, middle.begin(), middle.end());
  }
};

LazyColumn::LazyColumn(Context& ctx, ImGuiID id, std::span<const std::uint64_t> item_keys, std::uint64_t layout_key)
    : ctx_(ctx), state_(ctx.widget_state<State>(id)), clip_(ImGui::GetCurrentWindow()->ClipRect) {
  const LayoutFrame& f = column(ctx);
  const std::uint64_t layout = layout_key * 0x9E3779B97F4A7C15ull + std::bit_cast<std::uint32_t>(f.rect.GetWidth());
  if (!state_.started || state_.layout != layout) {
    state_.reset(layout, item_keys);
  } else if (!std::equal(item_keys.begin(), item_keys.end(), state_.keys.begin(), state_.keys.end())) {
    state_.rekey(item_keys);
  }
}

float LazyColumn::gap(bool due) const { return due ? column(ctx_).spacing.y : 0.0f; }

bool LazyColumn::begin_item(std::size_t index) {
  IM_ASSERT(index < state_.extents.size());
  const Extent e = state_.extents[index];
  if (e.known()) {
    if (e.empty()) return false;
    const LayoutFrame& f = column(ctx_);
    const bool due = pending_ ? gap_after_ : f.gap_due;
    const float top = f.cursor.y + skipped_ + gap(due);
    if (top + e.rest() < clip_.Min.y || top > clip_.Max.y) {
      skipped_ += gap(due) + e.rest();
      gap_after_ = e.gap_after();
      pending_ = true;
      return false;
    }
  }
  flush();
  const LayoutFrame& f = column(ctx_);
  current_ = index;
  before_y_ = f.cursor.y;
  before_gap_ = f.gap_due;
  return true;
}

void LazyColumn::end_item(bool settled) {
  const LayoutFrame& f = column(ctx_);
  const bool empty = f.cursor.y == before_y_ && f.gap_due == before_gap_;
  const float rest = std::max(0.0f, f.cursor.y - before_y_ - gap(before_gap_));
  const bool measured = settled && !ctx_.fonts().needs_rebuild() && std::isfinite(rest);
  state_.extents[current_] = measured ? Extent(rest, f.gap_due, empty) : Extent();
}

void LazyColumn::end() { flush(); }

void LazyColumn::flush() {
  if (!pending_) return;
  LayoutFrame& f = column(ctx_);
  f.gap_due = false;  // the first skipped item's spacing is in the sum
  allocate(ctx_, {0, skipped_});
  column(ctx_).gap_due = gap_after_;
  skipped_ = 0;
  pending_ = false;
}

}  // namespace ui
