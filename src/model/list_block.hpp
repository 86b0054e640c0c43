#pragma once
// A list of the preview: the runs of all its items in one `Runs`, with where
// each item ends (and whether it is ordered) in one more allocation, so a
// list costs two allocations whatever its items.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/inline_runs.hpp"

namespace ondrel {

class ListBlock {
 public:
  // Items beyond this (the count is kept beside the ordered flag in 32 bits)
  // are left out: far beyond what a document can hold.
  static constexpr std::size_t kMaxItems = (std::size_t{1} << 31) - 1;

  // Items gathered one after another; the room stays for the next list.
  class Gathering {
   public:
    void add_item(RunsView item) {
      if (ends_.size() >= kMaxItems) return;
      for (const Span& span : item) runs_.push_back(span);
      ends_.push_back(static_cast<std::uint32_t>(runs_.size()));
    }
    void clear() {
      runs_.clear();
      ends_.clear();
    }
    // A list of the items so far, in just the room it needs; starts anew.
    ListBlock take(bool ordered) {
      ListBlock list;
      list.runs_ = runs_;
      const auto head = static_cast<std::uint32_t>(ends_.size() << 1 | (ordered ? 1u : 0u));
      if (head != 0) {
        list.books_ = std::make_unique_for_overwrite<std::uint32_t[]>(1 + ends_.size());
        list.books_[0] = head;
        std::copy(ends_.begin(), ends_.end(), list.books_.get() + 1);
      }
      clear();
      return list;
    }

   private:
    Runs runs_;
    std::vector<std::uint32_t> ends_;
  };

  ListBlock() = default;
  ListBlock(const std::vector<Runs>& items, bool ordered) {
    Gathering gathering;
    for (const Runs& item : items) gathering.add_item(item);
    *this = gathering.take(ordered);
  }
  ListBlock(const ListBlock& other) { *this = other; }
  ListBlock(ListBlock&& other) noexcept = default;
  ListBlock& operator=(const ListBlock& other) {
    if (this == &other) return *this;
    std::unique_ptr<std::uint32_t[]> books;
    if (other.books_) {
      books = std::make_unique_for_overwrite<std::uint32_t[]>(1 + other.size());
      std::copy_n(other.books_.get(), 1 + other.size(), books.get());
    }
    runs_ = other.runs_;
    books_ = std::move(books);
    return *this;
  }
  ListBlock& operator=(ListBlock&& other) noexcept = default;
  ~ListBlock() = default;

  std::size_t size() const { return head() >> 1; }
  RunsView item(std::size_t i) const {
    const std::size_t first = i == 0 ? 0 : books_[i];
    return RunsView(runs_, first, books_[i + 1] - first);
  }
  bool ordered() const { return (head() & 1) != 0; }

  bool operator==(const ListBlock& other) const {
    return head() == other.head() && runs_ == other.runs_ &&
           std::equal(books_.get(), books_.get() + (books_ ? 1 + size() : 0), other.books_.get());
  }

 private:
  std::uint32_t head() const { return books_ ? books_[0] : 0; }

  Runs runs_;
  // The items' number times two, plus one when ordered; then the run after
  // each item's last. None for an empty unordered list.
  std::unique_ptr<std::uint32_t[]> books_;
};

}  // namespace ondrel
