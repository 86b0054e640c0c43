// Linux: XDG folders, the desktop's colour-scheme preference, the file
// chooser process, xdg-open, and POSIX file replacement.
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <GL/glx.h>
#include <gio/gio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/file_chooser_process.hpp"
#include "platform/file_chooser_protocol.hpp"
#include "platform/platform.hpp"
#include "platform/platform_system.hpp"
#include "platform/save_notes.hpp"

namespace ondrel::platform {

namespace {

IoError errno_error(int code) { return IoError{std::strerror(code)}; }

std::optional<fs::path> xdg_folder(const char* variable, const char* fallback_below_home) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
    return fs::path(value) / "ondrel";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return fs::path(home) / fallback_below_home / "ondrel";
  }
  return std::nullopt;
}

// --- light/dark preference ---

// The Settings portal: org.freedesktop.appearance color-scheme, 1 = prefer dark.
std::optional<bool> portal_prefers_dark() {
  // Without a session bus GIO would try to autolaunch one; don't.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return std::nullopt;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return std::nullopt;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
      "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 500, nullptr, &error);
  g_object_unref(bus);
  if (reply == nullptr) {
    g_clear_error(&error);
    return std::nullopt;
  }
  std::optional<bool> result;
  GVariant* outer = nullptr;
  g_variant_get(reply, "(v)", &outer);
  // Older portals wrap the value in one more variant.
  GVariant* value = outer;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) value = g_variant_get_variant(outer);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) result = g_variant_get_uint32(value) == 1;
  if (value != outer) g_variant_unref(value);
  g_variant_unref(outer);
  g_variant_unref(reply);
  return result;
}

std::optional<bool> gsettings_prefers_dark() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return std::nullopt;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (schema == nullptr) return std::nullopt;
  std::optional<bool> result;
  if (g_settings_schema_has_key(schema, "color-scheme")) {
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    gchar* value = g_settings_get_string(settings, "color-scheme");
    result = value != nullptr && std::strcmp(value, "prefer-dark") == 0;
    g_free(value);
    g_object_unref(settings);
  }
  g_settings_schema_unref(schema);
  return result;
}

// --- dialogs ---

// GTK runs in the chooser's own process: its libraries, heap and caches
// would otherwise stay in the program for the rest of its run. The dialog
// stays above the program's window, which keeps answering meanwhile.
DialogAnswer choose(std::string_view action, std::string_view title, std::string_view accept,
                    std::string_view default_name, const FileFilter* filter) {
  const std::optional<fs::path> program = file_chooser_program();
  if (!program) return IoError{"the file dialog program cannot be found"};
  const DialogOwner* owner = dialog_owner();
  const std::uint64_t parent = owner != nullptr ? owner->window : 0;
  return run_file_chooser(*program, file_chooser_arguments(action, title, accept, default_name, parent, filter),
                          kChooserSilence, owner);
}

// --- files ---

// Follows a chain of symbolic links to the path that finally gets written,
// which need not exist yet. A chain that never ends is the system's ELOOP, as
// open() would report it.
Result<fs::path> resolve_links(const fs::path& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(current, ec);
    if (ec || !fs::is_symlink(status)) return current;
    fs::path target = fs::read_symlink(current, ec);
    if (ec) return IoError{ec.message()};
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return errno_error(ELOOP);
}

std::optional<IoError> write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

std::optional<IoError> write_all_at(int fd, std::string_view bytes, std::size_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

// A failure leaves the file at its old length with its old bytes.
std::optional<IoError> undo_growth(int fd, std::size_t old_size, const IoError& error) {
  while (::ftruncate(fd, static_cast<off_t>(old_size)) != 0 && errno == EINTR) {
  }
  return error;
}

// Overwrites an open regular file with `bytes` so that no failure can cut
// it short: the room for the whole text is taken first (as far as the file
// system can set it aside without changing what the file holds), then the
// file grows to the new length, which proves both room and size limit
// before any old byte changes; only then are the old bytes overwritten and
// the file cut to length. `old_bytes_changed` tells a failure that left
// the old text whole from one that may not have.
std::optional<IoError> overwrite_file(int fd, std::string_view bytes, std::size_t old_size, bool& old_bytes_changed) {
  old_bytes_changed = false;
  if (!bytes.empty()) {
    int result;
    while ((result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size()))) != 0 &&
           errno == EINTR) {
    }
    // A file system that sets nothing aside still has the growing below.
    if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS) return undo_growth(fd, old_size, errno_error(errno));
  }
  if (bytes.size() > old_size) {
    if (std::optional<IoError> error = write_all_at(fd, bytes.substr(old_size), old_size)) {
      return undo_growth(fd, old_size, *error);
    }
  }
  old_bytes_changed = true;
  if (std::optional<IoError> error = write_all_at(fd, bytes.substr(0, std::min(old_size, bytes.size())), 0)) {
    return error;
  }
  if (bytes.size() < old_size && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno_error(errno);
  if (::fsync(fd) != 0) return errno_error(errno);
  return std::nullopt;
}

Result<std::string> read_all_at(int fd, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_error(errno);
    if (n == 0) break;  // cut shorter meanwhile: the copy holds what is there
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

FileIdentity identity_of(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The whole old text, synced, in a file of its own, held locked until the
// save is done with it.
class OldTextCopy {
 public:
  OldTextCopy(const OldTextCopy&) = delete;
  OldTextCopy& operator=(const OldTextCopy&) = delete;
  OldTextCopy(OldTextCopy&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), note_(std::move(other.note_)) {}
  ~OldTextCopy() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Beside the target where its folder allows, else in the state folder.
  static Result<OldTextCopy> make(const fs::path& target, const struct stat& info, std::string_view old_text) {
    const std::string token = new_save_token();
    IoError last = errno_error(EEXIST);
    bool beside = true;
    for (const fs::path& place : backup_places(target, token)) {
      const bool in_state = place.parent_path() != target.parent_path();
      if (!beside && !in_state) continue;
      if (in_state) create_folders(place.parent_path());
      // No more readable than the file, and readable by whoever made it.
      const int fd = ::open(place.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            static_cast<mode_t>((info.st_mode & 0066) | 0600));
      if (fd < 0) {
        last = errno_error(errno);
        // A taken name tries the next; anything else leaves the folder for the state folder.
        if (errno != EEXIST) beside = false;
        continue;
      }
      ::flock(fd, LOCK_EX | LOCK_NB);
      struct stat made {};
      ::fstat(fd, &made);
      OldTextCopy copy(fd, place, SaveNote(token, place, identity_of(made), identity_of(info), true));
      std::optional<IoError> error = write_all(fd, old_text);
      if (!error && ::fsync(fd) != 0) error = errno_error(errno);
      if (!error) {
        sync_folder(place.parent_path());
        copy.note_.mark_copy_whole();
        return copy;
      }
      copy.remove();
      last = *error;
      beside = false;  // a full disk here may have room in the state folder
    }
    return last;
  }

  // The file holds one whole text again.
  void remove() {
    remove_noted_file(path_);
    note_.drop();
  }

 private:
  OldTextCopy(int fd, fs::path path, SaveNote note) : fd_(fd), path_(std::move(path)), note_(std::move(note)) {}
  int fd_;
  fs::path path_;
  SaveNote note_;
};

std::optional<IoError> write_in_place(const fs::path& path, std::string_view bytes) {
  // Non-blocking, so a pipe put in the file's place cannot stall the open;
  // for reading too, for the copy of the old text.
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno_error(errno);
  std::optional<IoError> error;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = errno_error(errno);
  } else if (!S_ISREG(info.st_mode)) {
    error = not_a_regular_file();
  } else if (Result<std::string> old_text = read_all_at(fd, static_cast<std::size_t>(info.st_size)); !old_text) {
    error = old_text.error();
  } else if (Result<OldTextCopy> copy = OldTextCopy::make(path, info, old_text.value()); !copy) {
    error = copy.error();
  } else {
    bool old_bytes_changed = false;
    error = overwrite_file(fd, bytes, old_text.value().size(), old_bytes_changed);
    // A write that failed part-way may have left a mix: the copy stays.
    if (!error || !old_bytes_changed) copy.value().remove();
  }
  if (::close(fd) != 0 && !error) error = errno_error(errno);
  return error;
}

}  // namespace

std::optional<fs::path> system_settings_folder() {
  return xdg_folder("XDG_CONFIG_HOME", ".config");
}

std::optional<fs::path> system_state_folder() {
  return xdg_folder("XDG_STATE_HOME", ".local/state");
}

bool system_dark_preference() {
  if (std::optional<bool> portal = portal_prefers_dark()) return *portal;
  return gsettings_prefers_dark().value_or(false);
}

DialogAnswer system_open_file_dialog(const FileFilter& filter) {
  return choose(chooser::kOpen, "Open File", "_Open", {}, &filter);
}

DialogAnswer system_save_file_dialog(const FileFilter& filter, std::string_view default_name) {
  return choose(chooser::kSave, "Save File", "_Save", default_name, &filter);
}

DialogAnswer system_choose_folder_dialog() { return choose(chooser::kFolder, "Select Folder", "_Select", {}, nullptr); }

void system_open_url(const std::string& url) {
  // One argument vector, no shell; GLib reaps the child through a double fork.
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(url.c_str()), nullptr};
  g_spawn_async(nullptr, argv, nullptr,
                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                         G_SPAWN_STDERR_TO_DEV_NULL),
                nullptr, nullptr, nullptr, nullptr);
}

namespace {

// Opens a regular file for reading, its status in `info`. Non-blocking, so
// naming a pipe cannot stall the program in open(); only whole files are
// read at all, since a device or a pipe would never end.
Result<int> open_regular_file(const fs::path& path, struct stat& info) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno_error(errno);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int code = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return code == EISDIR ? errno_error(code) : not_a_regular_file();
  }
  return fd;
}

}  // namespace

Result<std::string> read_binary_file(const fs::path& path) {
  struct stat info {};
  Result<int> opened = open_regular_file(path, info);
  if (!opened) return opened.error();
  const int fd = opened.value();
  std::string bytes;
  if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      return errno_error(code);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

MappedFile::~MappedFile() {
  if (size_ > 0) ::munmap(const_cast<void*>(data_), size_);
}

void release_file_pages(std::span<const unsigned char> bytes) {
  // Whole pages inside the bytes only: a neighbour's pages are not ours to drop.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(bytes.data()) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.size()) / page * page;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void return_free_memory() { malloc_trim(0); }

Result<std::shared_ptr<const MappedFile>> map_file(const fs::path& path) {
  struct stat info {};
  Result<int> opened = open_regular_file(path, info);
  if (!opened) return opened.error();
  const int fd = opened.value();
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size == 0) {
    ::close(fd);
    return std::make_shared<const MappedFile>(nullptr, 0);
  }
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  const int code = errno;
  ::close(fd);  // the mapping keeps the file
  if (data == MAP_FAILED) return errno_error(code);
  return std::make_shared<const MappedFile>(data, size);
}

std::optional<IoError> create_folders(const fs::path& folder) {
  if (folder.empty()) return std::nullopt;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return IoError{ec.message()};
  return std::nullopt;
}

std::optional<FileIdentity> system_file_identity(const fs::path& path, bool follow_links) {
  struct stat info {};
  const int result = follow_links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (result != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return identity_of(info);
}

NotedFileState system_noted_file_state(const fs::path& path, const FileIdentity& noted) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? NotedFileState::Missing : NotedFileState::Other;
  struct stat info {};
  NotedFileState state = NotedFileState::Other;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && identity_of(info) == noted) {
    // A save at work holds its files locked.
    state = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? NotedFileState::Abandoned : NotedFileState::Held;
  }
  ::close(fd);
  return state;
}

std::optional<IoError> system_write_new_file(const fs::path& path, std::string_view bytes, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno_error(errno);
  std::optional<IoError> error = write_all(fd, bytes);
  if (!error && sync && ::fsync(fd) != 0) error = errno_error(errno);
  if (::close(fd) != 0 && !error) error = errno_error(errno);
  if (error) ::unlink(path.c_str());
  return error;
}

void system_sync_folder(const fs::path& folder) { sync_folder(folder); }

std::optional<IoError> write_file_replacing(const fs::path& path, std::string_view bytes) {
  const Result<fs::path> resolved = resolve_links(path);
  if (!resolved) return resolved.error();
  const fs::path& target = resolved.value();
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  // Only a missing file may be created; a path that cannot be looked at (a
  // folder the user may not enter, a link loop further up) fails as open() would.
  if (!exists && errno != ENOENT) return errno_error(errno);
  if (exists && S_ISDIR(existing.st_mode)) return errno_error(EISDIR);
  // A pipe or a device is no document: renaming over it would put a file
  // in its place, and writing to it would never come back.
  if (exists && !S_ISREG(existing.st_mode)) return not_a_regular_file();
  // Renaming needs only the folder to be writable; the file's own
  // permissions are what the user set, so they decide, as for a direct write.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno_error(errno);
  const fs::path folder = target.parent_path();
  remove_abandoned_saves();
  // Renaming over a file with other hard links would split it from them.
  if (exists && existing.st_nlink > 1) return write_in_place(target, bytes);

  std::string token;
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    token = new_save_token();
    temp = save_temp_path(folder, token);
    // 0666 lets the user's umask decide, as for any new file.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno == EEXIST) continue;
    // A folder that forbids new files still lets a writable file be written.
    if (exists && (errno == EACCES || errno == EPERM)) return write_in_place(target, bytes);
    return errno_error(errno);
  }
  if (fd < 0) return errno_error(EEXIST);
  // Held until the file is closed: a save meanwhile leaves it be.
  ::flock(fd, LOCK_EX | LOCK_NB);
  struct stat made {};
  const bool made_known = ::fstat(fd, &made) == 0;
  SaveNote note(token, temp, identity_of(made), exists ? identity_of(existing) : FileIdentity{}, false);

  if (exists) {
    const bool same_owner = made_known && made.st_uid == existing.st_uid && made.st_gid == existing.st_gid;
    // Only root may give a file away: the replacement would change the
    // file's owner or group, so the file is written where it is instead.
    if (!same_owner && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      ::unlink(temp.c_str());
      ::close(fd);
      note.drop();
      return write_in_place(target, bytes);
    }
  }
  std::optional<IoError> error = write_all(fd, bytes);
  // After the owner: a change of owner clears the set-id bits.
  if (!error && exists) ::fchmod(fd, existing.st_mode & 07777);
  if (!error && ::fsync(fd) != 0) error = errno_error(errno);
  if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno_error(errno);
  if (error) ::unlink(temp.c_str());
  // Closed only now, so the lock lasts until the name is gone; after fsync
  // and the rename a failed close loses nothing.
  ::close(fd);
  note.drop();
  if (error) return error;
  sync_folder(folder);
  return std::nullopt;
}

BackBufferCopy back_buffer_copy() {
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (display == nullptr || drawable == 0) return {};  // no GLX context, e.g. EGL
  const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
  std::string_view list = extensions != nullptr ? extensions : "";
  bool listed = false;
  for (std::size_t at = 0; at < list.size() && !listed;) {
    const std::size_t end = std::min(list.find(' ', at), list.size());
    listed = list.substr(at, end - at) == "GLX_MESA_copy_sub_buffer";
    at = end + 1;
  }
  if (!listed) return {};
  using Copy = void (*)(Display*, GLXDrawable, int, int, int, int);
  const auto copy =
      reinterpret_cast<Copy>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
  if (copy == nullptr) return {};
  BackBufferCopy back;
  back.copy = [copy, display, drawable](int x, int y, int width, int height) {
    copy(display, drawable, x, y, width, height);
  };
  back.window_size = [display, drawable] {
    unsigned width = 0, height = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    return std::pair(static_cast<int>(width), static_cast<int>(height));
  };
  return back;
}

}  // namespace ondrel::platform
