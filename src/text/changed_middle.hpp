#pragma once
// Where two texts differ: what lies between the bytes they begin with and
// end with alike. Whoever keeps a copy of a text finds an owner's change so.
#include <cstddef>
#include <string_view>

namespace ondrel::text {

// Bytes [at, at + removed) of `before` gave way to bytes
// [at, at + inserted) of `after`.
struct ChangedMiddle {
  std::size_t at = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
  bool operator==(const ChangedMiddle&) const = default;
};

// The shortest such middle, its start as early as it can be; costs about a
// memcmp of the texts.
ChangedMiddle changed_middle(std::string_view before, std::string_view after);

}  // namespace ondrel::text
