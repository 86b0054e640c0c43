#pragma once
// A list of the preview: the runs of all its items in one `Runs`, with where
// each item ends, so a list costs two allocations whatever its items.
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
  // Items gathered one after another; the room stays for the next list.
  class Gathering {
   public:
    void add_item(RunsView item) {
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
      list.items_ = static_cast<std::uint32_t>(ends_.size());
      if (!ends_.empty()) {
        list.ends_ = std::make_unique_for_overwrite<std::uint32_t[]>(ends_.size());
        std::copy(ends_.begin(), ends_.end(), list.ends_.get());
      }
      list.ordered_ = ordered;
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
    std::unique_ptr<std::uint32_t[]> ends;
    if (other.items_ > 0) {
      ends = std::make_unique_for_overwrite<std::uint32_t[]>(other.items_);
      std::copy_n(other.ends_.get(), other.items_, ends.get());
    }
    runs_ = other.runs_;
    ends_ = std::move(ends);
    items_ = other.items_;
    ordered_ = other.ordered_;
    return *this;
  }
  ListBlock& operator=(ListBlock&& other) noexcept = default;
  ~ListBlock() = default;

  std::size_t size() const { return items_; }
  RunsView item(std::size_t i) const {
    const std::size_t first = i == 0 ? 0 : ends_[i - 1];
    return RunsView(runs_, first, ends_[i] - first);
  }
  bool ordered() const { return ordered_; }

  bool operator==(const ListBlock& other) const {
    return items_ == other.items_ && ordered_ == other.ordered_ && runs_ == other.runs_ &&
           std::equal(ends_.get(), ends_.get() + items_, other.ends_.get());
  }

 private:
  Runs runs_;
  std::unique_ptr<std::uint32_t[]> ends_;  // the run after each item's last
  std::uint32_t items_ = 0;
  bool ordered_ = false;
};

}  // namespace ondrel
