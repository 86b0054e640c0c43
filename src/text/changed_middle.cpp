#include "text/changed_middle.hpp"

#include <algorithm>
#include <cstring>

namespace ondrel::text {

namespace {

// Large blocks first, then small ones: typing into 10 MB leaves 10 MB to
// compare, and the change itself still lies in a few bytes.
constexpr std::size_t kBlocks[] = {4096, 64, 1};

std::size_t shared_start(std::string_view a, std::string_view b, std::size_t limit) {
  std::size_t n = 0;
  for (const std::size_t block : kBlocks) {
    while (n + block <= limit && std::memcmp(a.data() + n, b.data() + n, block) == 0) n += block;
  }
  return n;
}

std::size_t shared_end(std::string_view a, std::string_view b, std::size_t limit) {
  std::size_t n = 0;
  for (const std::size_t block : kBlocks) {
    while (n + block <= limit &&
           std::memcmp(a.data() + a.size() - n - block, b.data() + b.size() - n - block, block) == 0) {
      n += block;
    }
  }
  return n;
}

}  // namespace

ChangedMiddle changed_middle(std::string_view before, std::string_view after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  const std::size_t prefix = shared_start(before, after, shorter);
  const std::size_t suffix = shared_end(before, after, shorter - prefix);
  return {prefix, before.size() - prefix - suffix, after.size() - prefix - suffix};
}

}  // namespace ondrel::text
