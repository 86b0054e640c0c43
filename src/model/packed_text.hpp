#pragma once
// A text of a model record in 16 bytes: up to 15 bytes are kept inside, a
// longer text in one allocation of just its size. Headings, code blocks and
// outline titles are mostly short, and a long document has many of them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ondrel {

class PackedText {
 public:
  PackedText() = default;
  PackedText(std::string_view text) { assign(text); }
  PackedText(const char* text) : PackedText(std::string_view(text)) {}
  PackedText(const std::string& text) : PackedText(std::string_view(text)) {}
  PackedText(const PackedText& other) { assign(other.view()); }
  PackedText(PackedText&& other) noexcept { take(other); }
  PackedText& operator=(const PackedText& other) {
    if (this != &other) {
      PackedText copy(other);
      release();
      take(copy);
    }
    return *this;
  }
  PackedText& operator=(PackedText&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~PackedText() { release(); }

  std::string_view view() const {
    if (!on_heap()) return {bytes_, static_cast<std::size_t>(bytes_[kTag])};
    return {heap_pointer(), heap_size()};
  }
  operator std::string_view() const { return view(); }
  std::size_t size() const { return view().size(); }
  bool empty() const { return view().empty(); }

  bool operator==(const PackedText& other) const { return view() == other.view(); }

 private:
  // Inside: the text in bytes_[0, 15) and its length in bytes_[15]. On the
  // heap: the pointer in bytes_[0, 8), the length in the 7 bytes after it,
  // and kOnHeap in bytes_[15].
  static constexpr std::size_t kInside = 15;
  static constexpr std::size_t kTag = 15;
  static constexpr char kOnHeap = static_cast<char>(0x80);

  bool on_heap() const { return bytes_[kTag] == kOnHeap; }
  char* heap_pointer() const {
    char* p = nullptr;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  std::size_t heap_size() const {
    std::size_t size = 0;
    for (std::size_t k = 0; k < 7; ++k) size |= std::size_t{static_cast<unsigned char>(bytes_[8 + k])} << (8 * k);
    return size;
  }

  void assign(std::string_view text) {
    if (text.size() <= kInside) {
      std::fill(std::begin(bytes_), std::end(bytes_), '\0');
      if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
      bytes_[kTag] = static_cast<char>(text.size());
      return;
    }
    char* p = std::make_unique_for_overwrite<char[]>(text.size()).release();
    std::memcpy(p, text.data(), text.size());
    std::memcpy(bytes_, &p, sizeof p);
    for (std::size_t k = 0; k < 7; ++k) bytes_[8 + k] = static_cast<char>((text.size() >> (8 * k)) & 0xFF);
    bytes_[kTag] = kOnHeap;
  }
  // Takes over what `other` holds and leaves it empty.
  void take(PackedText& other) {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    std::fill(std::begin(other.bytes_), std::end(other.bytes_), '\0');
  }
  void release() {
    if (on_heap()) delete[] heap_pointer();
    std::fill(std::begin(bytes_), std::end(bytes_), '\0');
  }

  alignas(8) char bytes_[16] = {};
};

}  // namespace ondrel
