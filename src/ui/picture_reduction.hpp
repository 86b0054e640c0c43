#pragma once
// What of a large picture is kept, and the reducing that gets it there as
// the picture's rows arrive, so a photo is never held whole at full size.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ui/picture_decoders.hpp"

namespace ui {

// The size kept of a picture of `width` × `height` pixels: its own when that
// is within the bounds, else scaled down, aspect kept.
std::pair<int, int> kept_size(int width, int height);

// Averages each kept pixel over the area of the source it covers (a box
// filter, source pixels on its edge counted in part), weighted by alpha so
// transparent pixels lend it no colour.
class RowReducer {
 public:
  RowReducer(int source_width, int source_height, int width, int height);

  // False when the kept pixels could not be allocated.
  bool ready() const { return out_.data() != nullptr; }
  // The next source row, top to bottom: source_width RGBA pixels.
  void add_row(const std::uint8_t* rgba);
  // Once every row was added (else nothing); the picture says its own
  // (source) size.
  std::optional<DecodedPicture> finish();

 private:
  void emit_row(std::vector<std::uint64_t>& sums);

  // Sizes are measured in shares: a kept pixel is source_width shares wide
  // and source_height tall, a source pixel width and height shares.
  int source_width_, source_height_, width_, height_;
  std::vector<int> column_of_;                 // the kept column a source column starts in
  std::vector<std::uint32_t> share_of_;        // and its shares there; the rest go to the next
  std::vector<std::uint64_t> row_;             // the source row reduced across
  std::vector<std::uint64_t> current_, next_;  // the kept rows the source row falls in
  int source_row_ = 0;
  int kept_row_ = 0;
  Pixels out_;
};

}  // namespace ui
