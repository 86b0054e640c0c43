/*
 * Keeps finite doubles by string key in a sorted map and turns them into "key value" lines and
 * back. parse fills a Memory only through set, so what it reads keeps the same rules as values set
 * at run time.
 */
#include "ui/memory.hpp"

#include <charconv>
#include <cmath>

namespace ui {

namespace {

// A key as the toolkit makes them ("panel.files.width"): short, printable,
// no spaces. Anything else in a store is not the toolkit's.
bool is_key(std::string_view key) {
  if (key.empty() || key.size() > Memory::kMaxKeyBytes) return false;
  for (const char c : key) {
    // Spaces and control bytes fail here, which is what lets parse split a line at its last space.
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

}  // namespace

double Memory::get(const std::string& key, double fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Memory::set(const std::string& key, double value) {
  // Infinite and NaN values are dropped, so they never reach a store.
  if (std::isfinite(value)) values_[key] = value;
}

std::string Memory::serialize() const {
  std::string out;
  for (const auto& [key, value] : values_) {
    char number[32];
    // Without a precision, to_chars writes the shortest form that reads back as the same double,
    // well within 32 characters.
    const auto result = std::to_chars(number, number + sizeof number, value);
    out += key;
    out += ' ';
    out.append(number, result.ptr);
    out += '\n';
  }
  return out;
}

Memory Memory::parse(std::string_view text) {
  Memory memory;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::size_t space = line.rfind(' ');
    if (space == std::string_view::npos || !is_key(line.substr(0, space))) continue;
    double value = 0;
    const std::string_view number = line.substr(space + 1);
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc{} || result.ptr != number.data() + number.size()) continue;
    memory.set(std::string(line.substr(0, space)), value);
    // Checked after set: a repeated key overwrites and does not count, and a rejected value adds
    // nothing.
    if (memory.values_.size() == kMaxEntries) break;
  }
  return memory;
}

}  // namespace ui
