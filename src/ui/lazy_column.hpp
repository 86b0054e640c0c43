#pragma once
// A long top-down run of items of which only those that can be seen are
// laid out. Each item's extent is remembered from the last time it was laid
// out; an item outside the clip area whose extent is known only moves the
// layout on by that extent. Items are known by keys the caller gives (equal
// keys: equal items, so equal extents, whatever their place), and every
// extent is forgotten when the layout key or the column's width changes.
//
// An item laid out while the font atlas still lacks something it asked for
// was measured with stand-in glyphs: it is measured again next time.
#include <cstdint>
#include <span>

#include "ui/context.hpp"

namespace ui {

class LazyColumn {
 public:
  // Opens the run in the current top-down region. `item_keys` must stay
  // valid until end().
  LazyColumn(Context& ctx, ImGuiID id, std::span<const std::uint64_t> item_keys, std::uint64_t layout_key);
  LazyColumn(const LazyColumn&) = delete;
  LazyColumn& operator=(const LazyColumn&) = delete;

  // True when item `index` is to be laid out now, and end_item() follows
  // its layout; false when the run moved on by the remembered extent.
  bool begin_item(std::size_t index);
  // `settled` false: the item will change its size by itself (a picture
  // still loading), so it is laid out again next time, seen or not.
  void end_item(bool settled = true);
  // Takes the room of the items skipped last.
  void end();

 private:
  struct State;
  float gap(bool due) const;
  void flush();

  Context& ctx_;
  State& state_;
  ImRect clip_;
  float skipped_ = 0;       // room of the skipped items not yet taken
  bool pending_ = false;    // skipped items wait to be taken
  bool gap_after_ = false;  // the item spacing is due after them
  std::size_t current_ = 0;
  float before_y_ = 0;
  bool before_gap_ = false;
};

}  // namespace ui
