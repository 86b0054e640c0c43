#pragma once
// Memory for one Markdown parse. The parser makes a node and a few buffers
// for every bit of a document; in the heap these lie among the preview model
// built from them, and once freed they leave the model's few bytes spread
// over pages that stay counted against the program. Here they live in large
// slabs, all handed back when the parse's document goes.
//
// The parser's allocator calls carry no context: they reach the arena that
// is current on their thread. One document at a time per thread holds it.
#include <cstddef>
#include <memory>
#include <vector>

struct cmark_mem;

namespace ondrel::markdown {

class ParseArena {
 public:
  ParseArena();
  ~ParseArena();
  ParseArena(const ParseArena&) = delete;
  ParseArena& operator=(const ParseArena&) = delete;

  // The allocator to give the parser; valid while this arena is current.
  static cmark_mem* allocator();

  void* allocate(std::size_t size, bool zeroed);
  void* resize(void* block, std::size_t size);
  void release(void* block);

  // Bytes taken from the system, for tests.
  std::size_t reserved() const;

 private:
  struct Large;
  struct FreeSlab {
    void operator()(std::byte* slab) const;
  };
  std::vector<std::unique_ptr<std::byte, FreeSlab>> slabs_;
  std::byte* next_ = nullptr;   // in the last slab
  std::byte* clean_ = nullptr;  // from here on the last slab was never used
  std::byte* end_ = nullptr;
  Large* large_ = nullptr;     // blocks too large for a slab, each its own
  ParseArena* outer_ = nullptr;
};

}  // namespace ondrel::markdown
