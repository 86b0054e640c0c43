#pragma once
// The toolkit's per-widget memory that outlives a run (panel widths and the
// like), kept in the shell's store as plain "key value" lines.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace ui {

class Memory {
 public:
  // What a store may bring back: the toolkit keeps a few entries.
  static constexpr std::size_t kMaxEntries = 64;
  static constexpr std::size_t kMaxKeyBytes = 128;

  double get(const std::string& key, double fallback) const;
  void set(const std::string& key, double value);
  bool contains(const std::string& key) const { return values_.contains(key); }

  std::string serialize() const;
  // Unknown or malformed lines are skipped, and lines past kMaxEntries
  // entries; a store from an older run never stops the window from opening.
  static Memory parse(std::string_view text);

  bool operator==(const Memory&) const = default;

 private:
  std::map<std::string, double> values_;
};

}  // namespace ui
