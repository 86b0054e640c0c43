/*
 * Chooses the size a decoded picture is kept at, and reduces it to that size one row at a time.
 * kept_size gives the target size. A RowReducer built with the source and target sizes takes each
 * source row through add_row, top to bottom. It spreads the row across kept columns, then splits
 * it between the current and the next kept row, and writes a kept row once the source reaches that
 * row's lower edge. finish hands over the pixels only after exactly source_height rows.
 */
#include "ui/picture_reduction.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ui {

std::pair<int, int> kept_size(int width, int height) {
  const double w = width, h = height;
  // The scale is the tightest of the width, total-pixel and side limits. For 4000 × 3000,
  // 2048/4000 = 0.512 is below sqrt(4194304/12000000) ≈ 0.59, giving 2048 × 1536.
  const double scale =
      std::min({1.0, kMaxKeptWidth / w, std::sqrt(static_cast<double>(kMaxKeptPixels) / (w * h)), kMaxPictureSide / h});
  if (scale >= 1.0) return {width, height};
  int kw = std::clamp(static_cast<int>(std::lround(w * scale)), 1, std::min(width, kMaxKeptWidth));
  // Rounding can push the product past kMaxKeptPixels, so the loop below trims the longer side one
  // pixel at a time until it fits.
  int kh = std::clamp(static_cast<int>(std::lround(h * scale)), 1, std::min(height, kMaxPictureSide));
  while (static_cast<std::int64_t>(kw) * kh > kMaxKeptPixels) (kh >= kw ? kh : kw) -= 1;
  return {kw, kh};
}

RowReducer::RowReducer(int source_width, int source_height, int width, int height)
    : source_width_(source_width), source_height_(source_height), width_(width), height_(height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  auto* data = static_cast<std::uint8_t*>(std::malloc(bytes));
  if (data == nullptr) return;
  out_ = Pixels(data, bytes, std::free);
  if (width == source_width && height == source_height) return;  // rows are copied as they are
  column_of_.resize(static_cast<std::size_t>(source_width));
  share_of_.resize(static_cast<std::size_t>(source_width));
  // Source column x covers shares [x·width, (x+1)·width). There are never more kept columns than
  // source columns, so it falls in at most two kept columns. With source 5 and kept 2, column 2
  // covers shares 4 to 6 and gives 1 share to each kept column.
  for (std::int64_t x = 0; x < source_width; ++x) {
    const std::int64_t start = x * width, end = start + width;
    const std::int64_t column = start / source_width;
    column_of_[static_cast<std::size_t>(x)] = static_cast<int>(column);
    share_of_[static_cast<std::size_t>(x)] =
        static_cast<std::uint32_t>(std::min(end, (column + 1) * source_width) - start);
  }
  // The extra sum past the last column lets add_row write first[c + 4] without a bounds check.
  const std::size_t sums = (static_cast<std::size_t>(width) + 1) * 4;
  row_.assign(sums, 0);
  current_.assign(sums, 0);
  next_.assign(sums, 0);
}

void RowReducer::add_row(const std::uint8_t* rgba) {
  if (!ready() || source_row_ >= source_height_) return;
  const std::int64_t y = source_row_++;
  if (column_of_.empty()) {
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    std::memcpy(out_.data() + static_cast<std::size_t>(y) * stride, rgba, stride);
    return;
  }
  // Across: premultiplied colour and alpha, by shares.
  std::fill(row_.begin(), row_.end(), 0);
  const std::uint64_t whole = static_cast<std::uint64_t>(width_);
  for (std::size_t x = 0; x < static_cast<std::size_t>(source_width_); ++x) {
    const std::uint8_t* p = rgba + x * 4;
    const std::uint64_t alpha = p[3];
    const std::uint64_t values[4] = {p[0] * alpha, p[1] * alpha, p[2] * alpha, alpha};
    std::uint64_t* first = &row_[static_cast<std::size_t>(column_of_[x]) * 4];
    const std::uint64_t share = share_of_[x];
    for (int c = 0; c < 4; ++c) {
      first[c] += values[c] * share;
      first[c + 4] += values[c] * (whole - share);  // the spare sum past the last column takes nothing but zeros
    }
  }
  // Down: the same, the row's shares split between at most two kept rows.
  const std::int64_t start = y * height_, end = start + height_;
  // The source row's shares down to the bottom of the current kept row; the rest of its height
  // goes to the next kept row.
  const std::int64_t boundary = (static_cast<std::int64_t>(kept_row_) + 1) * source_height_;
  const auto up = static_cast<std::uint64_t>(std::min(end, boundary) - start);
  const auto down = static_cast<std::uint64_t>(height_) - up;
  for (std::size_t i = 0; i < row_.size(); ++i) {
    current_[i] += row_[i] * up;
    next_[i] += row_[i] * down;
  }
  // emit_row clears current_, and the swap then makes those cleared sums next_ while the
  // carried-over sums become current_.
  if (end >= boundary) {
    emit_row(current_);
    std::swap(current_, next_);
  }
}

void RowReducer::emit_row(std::vector<std::uint64_t>& sums) {
  if (kept_row_ >= height_) return;
  std::uint8_t* out = out_.data() + static_cast<std::size_t>(kept_row_) * static_cast<std::size_t>(width_) * 4;
  // Every kept pixel gathers exactly source_width × source_height shares, so dividing the alpha
  // sum by that area averages it. Dividing colour by the alpha sum undoes the premultiplying, and
  // a fully transparent pixel comes out black.
  const std::uint64_t area = static_cast<std::uint64_t>(source_width_) * static_cast<std::uint64_t>(source_height_);
  for (std::size_t x = 0; x < static_cast<std::size_t>(width_); ++x) {
    const std::uint64_t* sum = &sums[x * 4];
    const std::uint64_t alpha = sum[3];
    for (std::size_t c = 0; c < 3; ++c) {
      out[x * 4 + c] = static_cast<std::uint8_t>(alpha == 0 ? 0 : (sum[c] + alpha / 2) / alpha);
    }
    out[x * 4 + 3] = static_cast<std::uint8_t>((alpha + area / 2) / area);
  }
  std::fill(sums.begin(), sums.end(), 0);
  ++kept_row_;
}

std::optional<DecodedPicture> RowReducer::finish() {
  // out_ is moved away below, so a second call returns nothing.
  if (!ready() || source_row_ != source_height_) return std::nullopt;
  DecodedPicture picture;
  picture.width = width_;
  picture.height = height_;
  picture.source_width = source_width_;
  picture.source_height = source_height_;
  picture.rgba = std::move(out_);
  return picture;
}

}  // namespace ui
