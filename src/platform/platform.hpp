#pragma once
// Everything the program asks of the operating system. One source per system
// answers it (platform_linux.cpp here), behind what platform_common.cpp does
// the same on every system; nothing else in the tree knows the OS.
//
// Tests replace the parts that would touch the user's machine (folders, the
// light/dark preference, dialogs, the link opener) through `set_hooks`.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ondrel::platform {

namespace fs = std::filesystem;

// An operating-system error as the one line of text the user is shown.
struct IoError {
  std::string text;
};

template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(IoError error) : value_(std::move(error)) {}
  bool ok() const { return value_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(value_); }
  const T& value() const { return std::get<0>(value_); }
  const IoError& error() const { return std::get<1>(value_); }

 private:
  std::variant<T, IoError> value_;
};

// --- per-user folders ---

// The folder that holds settings.json, or none when the user's folders
// cannot be determined.
std::optional<fs::path> settings_folder();
// The folder of the window shell's own store (geometry, widget memory).
std::optional<fs::path> state_folder();

// --- appearance ---

// The system's light/dark preference for applications; anything missing or
// failing means light (false).
bool system_prefers_dark();

// --- native dialogs (block the calling thread until closed) ---

struct FileFilter {
  std::string name;                     // e.g. "Markdown"
  std::vector<std::string> extensions;  // without dots, e.g. {"md", "markdown", "txt"}
};

std::optional<fs::path> open_file_dialog(const FileFilter& filter);
std::optional<fs::path> save_file_dialog(const FileFilter& filter, std::string_view default_name);
std::optional<fs::path> choose_folder_dialog();

// --- other programs ---

// Hands the URL to the system's opener as one argument; no shell is involved.
// The caller decides which URLs may be opened at all.
void open_url(const std::string& url);

// --- the window's picture ---

// Copies a part of the back buffer of the OpenGL context current on the
// calling thread into its window, and leaves the back buffer as it was, so
// the next frame need draw only where it differs. The part is in
// framebuffer pixels from the lower left corner.
using BackBufferCopy = std::function<void(int x, int y, int width, int height)>;
// The copy for the current context; empty when the system offers none, and
// whole frames are then shown by swapping buffers.
BackBufferCopy back_buffer_copy();

// --- libraries loaded on first use ---

// For parts most sessions never use: a library not linked costs nothing at
// start, neither mapping and relocation time nor memory.
//
// Opens the library `name` of interface version `version`, named as the
// system names it (libNAME.so.VERSION on Linux, libNAME-VERSION.dll on
// Windows); it stays loaded for the rest of the run. nullptr when it is
// missing or cannot be loaded.
void* load_library(std::string_view name, int version);
// The address of `symbol` in `library`, nullptr when it has none.
void* library_symbol(void* library, const char* symbol);

// Fills `function` from `library`; false when the symbol is missing.
template <class F>
bool look_up(void* library, const char* symbol, F& function) {
  function = reinterpret_cast<F>(library_symbol(library, symbol));
  return function != nullptr;
}

// --- files (read and written whole; nothing stays open) ---

// The whole file as text; fails with "stream did not contain valid UTF-8"
// when the bytes are not UTF-8. Nothing is removed or converted.
Result<std::string> read_text_file(const fs::path& path);
Result<std::string> read_binary_file(const fs::path& path);

// Lets the system drop the pages of `bytes` read so far; touching them again
// reads them back from the file cache. Only for read-only bytes that come
// from a file: a mapped file, or the program's own constant data.
void release_file_pages(std::span<const unsigned char> bytes);

// A file mapped read-only into memory: its pages are shared with the
// system's file cache and read only when touched, so large font files cost
// no heap. The mapping lives as long as the object.
class MappedFile {
 public:
  MappedFile(const void* data, std::size_t size) : data_(data), size_(size) {}
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::span<const unsigned char> bytes() const { return {static_cast<const unsigned char*>(data_), size_}; }
  // Lets the system drop the pages read so far (see release_file_pages).
  void release_pages() const { release_file_pages(bytes()); }

 private:
  const void* data_;
  std::size_t size_;
};

// Maps a regular file (a folder, pipe or device fails like a read).
Result<std::shared_ptr<const MappedFile>> map_file(const fs::path& path);
// Gives memory the program has freed back to the system (the allocator
// keeps it otherwise, per thread, for reuse).
void return_free_memory();
// Creates the folder with its missing parents; an existing folder is fine.
std::optional<IoError> create_folders(const fs::path& folder);
// Replaces the file's contents so that a failed or cut-short write leaves the
// old contents whole: a temporary file beside the target, flushed and synced,
// renamed over it. A symbolic link is written through to its target (a link
// loop fails with the system's error), the target's permission bits are
// kept, and a file the user may not write is refused as a direct write would
// be. The file is written in place instead when a rename would do harm: it
// has several hard links (a rename would split it from its other names), its
// owner or group could not be kept, or its folder forbids the temporary file.
// Written in place, the file first grows to the new length and is cut to it
// only after the new bytes are in, so a full disk or a size limit leaves the
// old contents whole. A pipe or a device is refused ("not a regular file").
// Temporary files that unfinished saves left in the folder are removed.
std::optional<IoError> write_file_replacing(const fs::path& path, std::string_view bytes);

// --- test seam ---

struct Hooks {
  std::function<std::optional<fs::path>()> settings_folder;
  std::function<std::optional<fs::path>()> state_folder;
  std::function<bool()> system_prefers_dark;
  std::function<std::optional<fs::path>(const FileFilter&)> open_file_dialog;
  std::function<std::optional<fs::path>(const FileFilter&, std::string_view)> save_file_dialog;
  std::function<std::optional<fs::path>()> choose_folder_dialog;
  std::function<void(const std::string&)> open_url;
};

// Each hook that is set replaces the system's answer; nullptr restores the
// system. The hooks must outlive their installation.
void set_hooks(const Hooks* hooks);
// The hooks installed, or nullptr.
const Hooks* current_hooks();

}  // namespace ondrel::platform
