#include "documents/parse_arena.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <cmark-gfm.h>

namespace ondrel::markdown {

namespace {

constexpr std::size_t kSlabBytes = std::size_t{1} << 20;
// Blocks above this get their own allocation, freed on their own: the
// parser grows a long paragraph's or code block's buffer many times.
constexpr std::size_t kLargeBytes = kSlabBytes / 8;
constexpr std::size_t kAlign = alignof(std::max_align_t);

// Before every block: its size and whether it is a large one.
struct Header {
  std::size_t size;
  std::size_t large;
};
static_assert(sizeof(Header) % kAlign == 0);

thread_local ParseArena* t_current = nullptr;

Header* header_of(void* block) { return static_cast<Header*>(block) - 1; }

std::size_t rounded(std::size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

[[noreturn]] void out_of_memory() {
  // As the parser does itself when its allocator fails.
  std::abort();
}

void* arena_calloc(std::size_t count, std::size_t size) {
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) out_of_memory();
  return t_current->allocate(count * size, true);
}
void* arena_realloc(void* block, std::size_t size) { return t_current->resize(block, size); }
void arena_free(void* block) { t_current->release(block); }

cmark_mem g_allocator{arena_calloc, arena_realloc, arena_free};

}  // namespace

// A large block, linked to the others so the arena frees what the parser
// kept; the block's header follows.
struct alignas(std::max_align_t) ParseArena::Large {
  Large* prev;
  Large* next;
};

ParseArena::ParseArena() : outer_(t_current) { t_current = this; }

ParseArena::~ParseArena() {
  for (Large* l = large_; l != nullptr;) {
    Large* next = l->next;
    std::free(l);
    l = next;
  }
  t_current = outer_;
  slabs_.clear();
}

void ParseArena::FreeSlab::operator()(std::byte* slab) const { std::free(slab); }

cmark_mem* ParseArena::allocator() { return &g_allocator; }

void* ParseArena::allocate(std::size_t size, bool zeroed) {
  if (size > std::numeric_limits<std::size_t>::max() - sizeof(Large) - sizeof(Header) - kAlign) out_of_memory();
  const std::size_t bytes = rounded(size == 0 ? 1 : size);
  if (bytes > kLargeBytes) {
    void* raw = zeroed ? std::calloc(1, sizeof(Large) + sizeof(Header) + bytes)
                       : std::malloc(sizeof(Large) + sizeof(Header) + bytes);
    if (raw == nullptr) out_of_memory();
    auto* l = static_cast<Large*>(raw);
    l->prev = nullptr;
    l->next = large_;
    if (large_ != nullptr) large_->prev = l;
    large_ = l;
    auto* h = reinterpret_cast<Header*>(l + 1);
    *h = {bytes, 1};
    return h + 1;
  }
  if (static_cast<std::size_t>(end_ - next_) < sizeof(Header) + bytes) {
    // Zeroed by the system, which the allocator knows: most of the
    // parser's blocks are zeroed ones, and those need no clearing then.
    auto* slab = static_cast<std::byte*>(std::calloc(1, kSlabBytes));
    if (slab == nullptr) out_of_memory();
    slabs_.emplace_back(slab);
    next_ = clean_ = slab;
    end_ = slab + kSlabBytes;
  }
  auto* h = reinterpret_cast<Header*>(next_);
  *h = {bytes, 0};
  auto* block = reinterpret_cast<std::byte*>(h + 1);
  next_ = block + bytes;
  if (zeroed && block < clean_) std::memset(block, 0, static_cast<std::size_t>(std::min(clean_, next_) - block));
  clean_ = std::max(clean_, next_);
  return block;
}

void* ParseArena::resize(void* block, std::size_t size) {
  if (block == nullptr) return allocate(size, false);
  Header* h = header_of(block);
  const std::size_t bytes = rounded(size == 0 ? 1 : size);
  if (h->large != 0 && bytes > kLargeBytes) {
    auto* l = reinterpret_cast<Large*>(h) - 1;
    auto* moved = static_cast<Large*>(std::realloc(l, sizeof(Large) + sizeof(Header) + bytes));
    if (moved == nullptr) out_of_memory();
    if (moved->prev != nullptr) moved->prev->next = moved;
    if (moved->next != nullptr) moved->next->prev = moved;
    if (large_ == l) large_ = moved;
    auto* mh = reinterpret_cast<Header*>(moved + 1);
    mh->size = bytes;
    return mh + 1;
  }
  // The last block of the slab grows or shrinks where it is.
  auto* at = static_cast<std::byte*>(block);
  if (h->large == 0 && at + h->size == next_ && bytes <= kLargeBytes &&
      static_cast<std::size_t>(end_ - at) >= bytes) {
    h->size = bytes;
    next_ = at + bytes;
    clean_ = std::max(clean_, next_);
    return block;
  }
  void* fresh = allocate(size, false);
  std::memcpy(fresh, block, std::min(h->size, bytes));
  release(block);
  return fresh;
}

void ParseArena::release(void* block) {
  if (block == nullptr) return;
  Header* h = header_of(block);
  if (h->large != 0) {
    auto* l = reinterpret_cast<Large*>(h) - 1;
    if (l->prev != nullptr) l->prev->next = l->next;
    if (l->next != nullptr) l->next->prev = l->prev;
    if (large_ == l) large_ = l->next;
    std::free(l);
    return;
  }
  // The last block of the slab gives its room back; the others stay until
  // the arena goes.
  if (static_cast<std::byte*>(block) + h->size == next_) next_ = reinterpret_cast<std::byte*>(h);
}

std::size_t ParseArena::reserved() const {
  std::size_t n = slabs_.size() * kSlabBytes;
  for (const Large* l = large_; l != nullptr; l = l->next) {
    n += sizeof(Large) + sizeof(Header) + reinterpret_cast<const Header*>(l + 1)->size;
  }
  return n;
}

}  // namespace ondrel::markdown
