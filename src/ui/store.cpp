#include "ui/store.hpp"

#include <charconv>

#include "platform/platform.hpp"

namespace ui {

namespace {

constexpr std::string_view kWindowPrefix = "window ";
constexpr std::string_view kIniMarker = "[imgui]\n";

}  // namespace

std::string StoreContents::serialize() const {
  std::string out;
  if (window) {
    out += std::string(kWindowPrefix) + std::to_string(window->x) + ' ' + std::to_string(window->y) + ' ' +
           std::to_string(window->width) + ' ' + std::to_string(window->height) + '\n';
  }
  out += memory.serialize();
  out += kIniMarker;
  out += imgui_ini;
  return out;
}

StoreContents StoreContents::parse(std::string_view text) {
  StoreContents contents;
  std::string_view head = text;
  if (const std::size_t marker = text.find(kIniMarker); marker != std::string_view::npos) {
    head = text.substr(0, marker);
    contents.imgui_ini = std::string(text.substr(marker + kIniMarker.size()));
  }
  if (head.starts_with(kWindowPrefix)) {
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(kWindowPrefix.size(), end == std::string_view::npos ? end : end - kWindowPrefix.size());
    head = end == std::string_view::npos ? std::string_view{} : head.substr(end + 1);
    int values[4] = {};
    bool ok = true;
    for (int& v : values) {
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      const auto result = std::from_chars(line.data(), line.data() + line.size(), v);
      if (result.ec != std::errc{}) {
        ok = false;
        break;
      }
      line.remove_prefix(static_cast<std::size_t>(result.ptr - line.data()));
    }
    if (ok && values[2] > 0 && values[3] > 0) contents.window = WindowGeometry{values[0], values[1], values[2], values[3], true};
  }
  contents.memory = Memory::parse(head);
  return contents;
}

Store::Store(const std::string& app_name) {
  if (auto folder = ondrel::platform::state_folder()) path_ = *folder / (app_name + ".store");
  writer_ = std::thread([this] { run(); });
}

Store::~Store() { finish(); }

StoreContents Store::load() const {
  if (!path_) return {};
  auto bytes = ondrel::platform::read_binary_file(*path_);
  if (!bytes) return {};
  return StoreContents::parse(bytes.value());
}

void Store::write_async(const StoreContents& contents) {
  {
    std::lock_guard lock(mutex_);
    pending_ = contents.serialize();
  }
  wake_.notify_one();
}

void Store::finish() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
}

void Store::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_.has_value() || stopping_; });
    if (pending_) {
      std::string text = std::move(*pending_);
      pending_.reset();
      if (path_ && text != last_written_) {
        lock.unlock();
        ondrel::platform::create_folders(path_->parent_path());
        ondrel::platform::write_file_replacing(*path_, text);
        lock.lock();
        last_written_ = std::move(text);
      }
      continue;
    }
    if (stopping_) return;
  }
}

}  // namespace ui
