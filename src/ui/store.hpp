#pragma once
// The shell's own store: window geometry, the toolkit's per-widget memory
// and the toolkit's window settings, kept between runs in the user's state
// folder. Written whole on a background thread so the GUI never waits.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ui/memory.hpp"

namespace ui {

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool has_position = false;
  bool operator==(const WindowGeometry&) const = default;
};

struct StoreContents {
  std::optional<WindowGeometry> window;
  Memory memory;
  std::string imgui_ini;

  std::string serialize() const;
  static StoreContents parse(std::string_view text);
  bool operator==(const StoreContents&) const = default;
};

class Store {
 public:
  explicit Store(const std::string& app_name);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // What the last run left; empty contents when there is none or it is unreadable.
  StoreContents load() const;
  // Queues the contents for the writer thread; unchanged contents are not rewritten.
  void write_async(const StoreContents& contents);
  // Writes what is queued and stops the writer.
  void finish();

 private:
  void run();

  std::optional<std::filesystem::path> path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::string> pending_;
  std::string last_written_;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace ui
