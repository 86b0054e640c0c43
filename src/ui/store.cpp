/*
 * Reads and writes the program's store: an optional first line with the main window's geometry,
 * then the per-widget memory, then, after the "[imgui]" marker line, the floating windows' records
 * in ImGui's ini form. Parsing keeps only those records whose name is among the wanted names and
 * which are complete and within range. Store owns a writer thread. write_async hands it the newest
 * serialized text under the mutex. finish, called by the destructor, lets the thread write what is
 * pending and then joins it. load renames a file it cannot use out of the way and starts from
 * empty contents.
 */
#include "ui/store.hpp"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "platform/platform.hpp"

namespace ui {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWindowPrefix = "window ";
constexpr std::string_view kIniMarker = "[imgui]\n";

// Cuts the text at the first '\n' and advances past it; a last line without one empties the text.
// A trailing '\r' is dropped so CRLF files read alike: "a\r\nb" gives "a", then "b".
std::string_view next_line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// "a,b": two whole numbers, each within [least, most].
bool read_pair(std::string_view text, int least, int most, int& a, int& b) {
  const char* const end = text.data() + text.size();
  int first = 0, second = 0;
  // from_chars skips no spaces and takes no '+', so "10, 20" fails. An out-of-range number sets ec
  // and fails too.
  const auto one = std::from_chars(text.data(), end, first);
  if (one.ec != std::errc{} || one.ptr == end || *one.ptr != ',') return false;
  const auto two = std::from_chars(one.ptr + 1, end, second);
  if (two.ec != std::errc{} || two.ptr != end) return false;
  if (first < least || first > most || second < least || second > most) return false;
  a = first;
  b = second;
  return true;
}

// A floating window's record as it is read: usable only whole and sane.
struct WindowRecord {
  FloatingWindow window;
  bool has_place = false, has_size = false, damaged = false;

  // Unknown keys are ignored. One malformed Pos, Size or Collapsed line marks the whole record
  // damaged, and keep then drops it.
  void read(std::string_view line) {
    bool ok = true;
    if (line.starts_with("Pos=")) {
      // A place may be negative, since a window can sit left of or above the origin; a size must
      // be at least 1.
      ok = has_place = read_pair(line.substr(4), -kMaxFloatingPlace, kMaxFloatingPlace, window.x, window.y);
    } else if (line.starts_with("Size=")) {
      ok = has_size = read_pair(line.substr(5), 1, kMaxFloatingPlace, window.width, window.height);
    } else if (line.starts_with("Collapsed=")) {
      ok = line == "Collapsed=0" || line == "Collapsed=1";
      window.collapsed = line == "Collapsed=1";
    }
    if (!ok) damaged = true;
  }
  bool usable() const { return has_place && has_size && !damaged; }
};

// The name of a "[Window][name]" line; none for any other.
std::optional<std::string_view> window_name(std::string_view header) {
  constexpr std::string_view kOpen = "[Window][";
  if (!header.starts_with(kOpen) || !header.ends_with(']')) return std::nullopt;
  return header.substr(kOpen.size(), header.size() - kOpen.size() - 1);
}

// A later record with the same name replaces the earlier one in place, so each name appears once,
// at the position of its first usable record.
void keep(std::vector<FloatingWindow>& windows, const std::optional<WindowRecord>& record) {
  if (!record || !record->usable()) return;
  for (FloatingWindow& w : windows) {
    if (w.name == record->window.name) {
      w = record->window;
      return;
    }
  }
  windows.push_back(record->window);
}

std::optional<WindowGeometry> read_geometry(std::string_view line) {
  int values[4] = {};
  for (int& v : values) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    const auto result = std::from_chars(line.data(), line.data() + line.size(), v);
    if (result.ec != std::errc{}) return std::nullopt;
    line.remove_prefix(static_cast<std::size_t>(result.ptr - line.data()));
  }
  if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
  return WindowGeometry{values[0], values[1], values[2], values[3], true};
}

// Renames the file to the first free "<name>.unusable[-n]" beside it (the
// last of them is replaced when all are taken).
void set_aside(const fs::path& path, const char* why) {
  constexpr int kNames = 9;
  for (int n = 1; n <= kNames; ++n) {
    fs::path aside = path;
    aside += n == 1 ? std::string(".unusable") : ".unusable-" + std::to_string(n);
    std::error_code error;
    // symlink_status makes a dangling link count as taken. The ninth name is used without this
    // check, so the rename replaces whatever is there.
    if (n < kNames && fs::symlink_status(aside, error).type() != fs::file_type::not_found) continue;
    fs::rename(path, aside, error);
    if (error) {
      std::fprintf(stderr, "The window store %s is %s and could not be set aside: %s\n", path.string().c_str(), why,
                   error.message().c_str());
    } else {
      std::fprintf(stderr, "The window store %s was %s; it is kept as %s\n", path.string().c_str(), why,
                   aside.string().c_str());
    }
    return;
  }
}

}  // namespace

std::vector<FloatingWindow> floating_windows(std::string_view settings, std::span<const std::string> names) {
  std::vector<FloatingWindow> windows;
  std::optional<WindowRecord> record;
  while (!settings.empty()) {
    const std::string_view line = next_line(settings);
    // A header line closes the current record. Lines under headers that are not wanted windows
    // find no record and are skipped.
    if (!line.starts_with('[')) {
      if (record) record->read(line);
      continue;
    }
    keep(windows, record);
    record.reset();
    const std::optional<std::string_view> name = window_name(line);
    if (!name) continue;
    for (const std::string& wanted : names) {
      if (wanted == *name) record = WindowRecord{FloatingWindow{wanted}};
    }
  }
  // The last record has no header after it to close it, so it is kept here.
  keep(windows, record);
  return windows;
}

std::string settings_text(std::span<const FloatingWindow> windows) {
  std::string out;
  for (const FloatingWindow& w : windows) {
    out += "[Window][" + w.name + "]\n";
    out += "Pos=" + std::to_string(w.x) + ',' + std::to_string(w.y) + '\n';
    out += "Size=" + std::to_string(w.width) + ',' + std::to_string(w.height) + '\n';
    out += w.collapsed ? "Collapsed=1\n\n" : "Collapsed=0\n\n";
  }
  return out;
}

std::string StoreContents::serialize() const {
  // The order matches what parse expects: window line, memory, marker, ini text.
  std::string out;
  if (window) {
    out += std::string(kWindowPrefix) + std::to_string(window->x) + ' ' + std::to_string(window->y) + ' ' +
           std::to_string(window->width) + ' ' + std::to_string(window->height) + '\n';
  }
  out += memory.serialize();
  out += kIniMarker;
  out += settings_text(windows);
  return out;
}

StoreContents StoreContents::parse(std::string_view text, std::span<const std::string> window_names) {
  StoreContents contents;
  std::string_view head = text;
  // Without a marker, all the text is treated as the head and no floating windows are read.
  if (const std::size_t marker = text.find(kIniMarker); marker != std::string_view::npos) {
    head = text.substr(0, marker);
    contents.windows = floating_windows(text.substr(marker + kIniMarker.size()), window_names);
  }
  if (head.starts_with(kWindowPrefix)) {
    std::string_view rest = head.substr(kWindowPrefix.size());
    // The geometry line is consumed even when it is malformed; the window is then left unset and
    // the memory still parses from the next line.
    contents.window = read_geometry(next_line(rest));
    head = rest;
  }
  contents.memory = Memory::parse(head);
  return contents;
}

Store::Store(const std::string& app_name, std::vector<std::string> window_names)
    : window_names_(std::move(window_names)) {
  // With no state folder, path_ stays empty: load returns defaults and the writer discards what it
  // is given.
  if (auto folder = ondrel::platform::state_folder()) path_ = *folder / (app_name + ".store");
  writer_ = std::thread([this] { run(); });
}

Store::~Store() { finish(); }

StoreContents Store::load() const {
  if (!path_) return {};
  std::error_code error;
  const fs::file_status status = fs::status(*path_, error);
  if (status.type() == fs::file_type::not_found) return {};
  // Covers directories and any other non-regular entry, as well as a status that could not be
  // read.
  if (!fs::is_regular_file(status)) {
    set_aside(*path_, "not a file");
    return {};
  }
  const std::uintmax_t size = fs::file_size(*path_, error);
  if (error || size > kMaxStoreBytes) {
    set_aside(*path_, "larger than any store this program writes");
    return {};
  }
  auto bytes = ondrel::platform::read_binary_file(*path_);
  if (!bytes) {
    set_aside(*path_, "unreadable");
    return {};
  }
  return StoreContents::parse(bytes.value(), window_names_);
}

void Store::write_async(const StoreContents& contents) {
  {
    std::lock_guard lock(mutex_);
    // Replaces any text not yet written, so only the newest snapshot reaches the disk.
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
        // The lock is released during disk work so that write_async on the UI thread does not wait
        // for it. last_written_ is updated afterwards, so identical snapshots are skipped.
        lock.unlock();
        ondrel::platform::create_folders(path_->parent_path());
        ondrel::platform::write_file_replacing(*path_, text);
        lock.lock();
        last_written_ = std::move(text);
      }
      continue;
    }
    // Checked only when nothing is pending, so a write queued before finish is still written.
    if (stopping_) return;
  }
}

}  // namespace ui
