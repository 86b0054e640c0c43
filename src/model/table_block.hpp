#pragma once
// A table of the preview in one allocation: where each row's cells end,
// where each cell's text ends, then the texts of all cells one after another.
// Rows may differ in their numbers of cells.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

class TableBlock {
 public:
  // What the texts of one table's cells keep together; a cell beyond it is
  // kept empty (beyond what the parser can give one table).
  static constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();
  // And the cells and rows it keeps, each counted in 32 bits.
  static constexpr std::size_t kMaxCells = std::numeric_limits<std::uint32_t>::max();

  // Cells gathered row by row; the room stays for the next table.
  class Gathering {
   public:
    void add_cell(std::string_view text) {
      if (cell_ends_.size() >= kMaxCells) return;
      if (text.size() <= kMaxBytes - texts_.size()) texts_ += text;
      cell_ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
    }
    void end_row() {
      if (row_ends_.size() < kMaxCells) row_ends_.push_back(static_cast<std::uint32_t>(cell_ends_.size()));
    }
    // A table of the rows so far, in just the room it needs; starts anew.
    TableBlock take() {
      TableBlock table(texts_, cell_ends_, row_ends_);
      texts_.clear();
      cell_ends_.clear();
      row_ends_.clear();
      return table;
    }

   private:
    std::string texts_;
    std::vector<std::uint32_t> cell_ends_;
    std::vector<std::uint32_t> row_ends_;
  };

  TableBlock() = default;
  // Row 0 is the header row.
  TableBlock(const std::vector<std::vector<std::string>>& rows) {
    Gathering gathering;
    for (const auto& row : rows) {
      for (const std::string& cell : row) gathering.add_cell(cell);
      gathering.end_row();
    }
    *this = gathering.take();
  }
  TableBlock(const TableBlock& other)
      : TableBlock(other.texts(), {other.cell_ends(), other.cells_}, {other.row_ends(), other.rows_}) {}
  TableBlock(TableBlock&& other) noexcept = default;
  TableBlock& operator=(const TableBlock& other) {
    if (this != &other) *this = TableBlock(other);
    return *this;
  }
  TableBlock& operator=(TableBlock&& other) noexcept = default;
  ~TableBlock() = default;

  std::size_t rows() const { return rows_; }
  std::size_t cells_in(std::size_t row) const { return row_ends()[row] - first_cell(row); }
  std::string_view cell(std::size_t row, std::size_t column) const {
    const std::size_t i = first_cell(row) + column;
    const std::size_t begin = i == 0 ? 0 : cell_ends()[i - 1];
    return texts().substr(begin, cell_ends()[i] - begin);
  }

  bool operator==(const TableBlock& other) const {
    return rows_ == other.rows_ && cells_ == other.cells_ &&
           std::equal(data_.get(), data_.get() + rows_ + cells_, other.data_.get()) && texts() == other.texts();
  }

 private:
  struct Ends {
    const std::uint32_t* data;
    std::size_t size;
  };

  TableBlock(std::string_view texts, Ends cell_ends, Ends row_ends)
      : rows_(static_cast<std::uint32_t>(row_ends.size)), cells_(static_cast<std::uint32_t>(cell_ends.size)) {
    const std::size_t words = rows_ + cells_ + (texts.size() + 3) / 4;
    if (words == 0) return;
    data_ = std::make_unique_for_overwrite<std::uint32_t[]>(words);
    std::copy_n(row_ends.data, rows_, data_.get());
    std::copy_n(cell_ends.data, cells_, data_.get() + rows_);
    if (!texts.empty()) std::memcpy(data_.get() + rows_ + cells_, texts.data(), texts.size());
  }
  TableBlock(const std::string& texts, const std::vector<std::uint32_t>& cell_ends,
             const std::vector<std::uint32_t>& row_ends)
      : TableBlock(std::string_view(texts), Ends{cell_ends.data(), cell_ends.size()},
                   Ends{row_ends.data(), row_ends.size()}) {}

  const std::uint32_t* row_ends() const { return data_.get(); }
  const std::uint32_t* cell_ends() const { return data_.get() + rows_; }
  std::size_t first_cell(std::size_t row) const { return row == 0 ? 0 : row_ends()[row - 1]; }
  std::string_view texts() const {
    if (cells_ == 0) return {};
    return {reinterpret_cast<const char*>(data_.get() + rows_ + cells_), cell_ends()[cells_ - 1]};
  }

  std::unique_ptr<std::uint32_t[]> data_;
  std::uint32_t rows_ = 0;
  std::uint32_t cells_ = 0;
};

}  // namespace ondrel
