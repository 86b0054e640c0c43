#pragma once
// The shell's own store: window geometry, the toolkit's per-widget memory
// and the place and size of the toolkit's floating windows, kept between
// runs in the user's state folder. Written whole on a background thread so
// the GUI never waits. What it reads back is bounded and checked: a damaged
// or foreign store never reaches the toolkit as it is.
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ui/memory.hpp"

namespace ui {

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool has_position = false;
  bool operator==(const WindowGeometry&) const = default;
};

// One of the toolkit's floating windows (a settings window, say), by name.
struct FloatingWindow {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  bool collapsed = false;
  bool operator==(const FloatingWindow&) const = default;
};

// The largest store this program writes is a few hundred bytes; a file past
// this is no store of its own and is set aside unread.
inline constexpr std::size_t kMaxStoreBytes = 256 * 1024;
// The toolkit keeps a window's place and size in 16 bits; a store keeps only
// numbers well inside them.
inline constexpr int kMaxFloatingPlace = 16384;

// The floating windows named in `names` that the toolkit's settings text
// holds with a place and size it can take (the last record of a name wins).
// Every other record (other windows, tables, anything unknown or damaged)
// is dropped.
std::vector<FloatingWindow> floating_windows(std::string_view settings, std::span<const std::string> names);
// The toolkit's settings text for `windows`, as the toolkit writes it.
std::string settings_text(std::span<const FloatingWindow> windows);

struct StoreContents {
  std::optional<WindowGeometry> window;
  Memory memory;
  std::vector<FloatingWindow> windows;

  std::string serialize() const;
  // Keeps of the floating windows only those named in `window_names`.
  static StoreContents parse(std::string_view text, std::span<const std::string> window_names = {});
  bool operator==(const StoreContents&) const = default;
};

class Store {
 public:
  // Of the toolkit's floating windows the store keeps those named.
  Store(const std::string& app_name, std::vector<std::string> window_names);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // What the last run left; empty contents when there is none. A file that
  // cannot be a store (too large, not a readable file) is renamed aside,
  // never removed, and read as empty.
  StoreContents load() const;
  const std::vector<std::string>& window_names() const { return window_names_; }
  // Queues the contents for the writer thread; unchanged contents are not rewritten.
  void write_async(const StoreContents& contents);
  // Writes what is queued and stops the writer.
  void finish();

 private:
  void run();

  std::vector<std::string> window_names_;
  std::optional<std::filesystem::path> path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::string> pending_;
  std::string last_written_;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace ui
