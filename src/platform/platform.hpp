#pragma once
// Everything the program asks of the operating system. One source per system
// answers it (platform_linux.cpp here), behind what platform_common.cpp does
// the same on every system; nothing else in the tree knows the OS.
//
// Tests replace the parts that would touch the user's machine (folders, the
// light/dark preference, dialogs, the link opener) through `set_hooks`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// What a dialog answered: the path chosen, none when the user cancelled,
// or what kept the dialog from being shown or answered.
using DialogAnswer = Result<std::optional<fs::path>>;

DialogAnswer open_file_dialog(const FileFilter& filter);
DialogAnswer save_file_dialog(const FileFilter& filter, std::string_view default_name);
DialogAnswer choose_folder_dialog();

// The program's window while a dialog shown by another process is open: the
// dialog stays above it, and the window goes on answering the window
// system (exposes, pings, close requests) while the call waits, taking no
// input. The shell sets it while its window is open.
struct DialogOwner {
  std::uint64_t window = 0;  // the native window (an X window id); 0 for none
  // Takes and answers the window's events for up to `seconds`, sooner
  // after `wake`.
  std::function<void(double seconds)> wait_events;
  std::function<void()> wake;  // from any thread
};
// nullptr for none; it must outlive its installation.
void set_dialog_owner(const DialogOwner* owner);
const DialogOwner* dialog_owner();

// --- other programs ---

// Hands the URL to the system's opener as one argument; no shell is involved.
// The caller decides which URLs may be opened at all.
void open_url(const std::string& url);

// --- the window's picture ---

// Copies parts of the back buffer of the OpenGL context current on the
// calling thread into its window, and leaves the back buffer as it was, so
// the next frame need draw only where it differs.
struct BackBufferCopy {
  // The part is in framebuffer pixels from the lower left corner, and must
  // lie inside the back buffer.
  std::function<void(int x, int y, int width, int height)> copy;
  // The window's size as the window system has it at this moment (it asks).
  std::function<std::pair<int, int>()> window_size;
  explicit operator bool() const { return static_cast<bool>(copy); }
};
// The copy for the current context; empty when the system offers none, and
// whole frames are then shown by swapping buffers.
BackBufferCopy back_buffer_copy();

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
// Written in place, a whole copy of the old contents is kept first, synced,
// beside the file ("NAME.ondrel-backup", numbered when that is taken) or,
// where the folder forbids it, in the state folder; the copy goes once the
// new bytes are synced, and stays when the write fails after the first old
// byte changed or never finishes (see interrupted_save_copy). When no copy
// can be made anywhere, or the old contents cannot be read, nothing is
// written and the copy's error is reported. The file also first grows to the
// new length and is cut to it only after the new bytes are in, so a full
// disk or a size limit leaves the old contents whole. A pipe or a device is
// refused ("not a regular file"). Temporary files that unfinished saves of
// the program left are removed: only those the program noted as its own in
// the state folder, never a copy of old contents nor any other file.
std::optional<IoError> write_file_replacing(const fs::path& path, std::string_view bytes);
// The copy of the old contents that a save writing `path` in place kept and
// never removed, because the save was cut short or failed part-way: the
// file may hold part new, part old text. None when there is no such copy,
// when a save at work holds it, or when it holds the same bytes as the file
// (the save stopped before the file changed; the copy is removed then).
std::optional<fs::path> interrupted_save_copy(const fs::path& path);

// --- test seam ---

struct Hooks {
  std::function<std::optional<fs::path>()> settings_folder;
  std::function<std::optional<fs::path>()> state_folder;
  std::function<bool()> system_prefers_dark;
  std::function<DialogAnswer(const FileFilter&)> open_file_dialog;
  std::function<DialogAnswer(const FileFilter&, std::string_view)> save_file_dialog;
  std::function<DialogAnswer()> choose_folder_dialog;
  std::function<void(const std::string&)> open_url;
};

// Each hook that is set replaces the system's answer; nullptr restores the
// system. The hooks must outlive their installation.
void set_hooks(const Hooks* hooks);
// The hooks installed, or nullptr.
const Hooks* current_hooks();

}  // namespace ondrel::platform
