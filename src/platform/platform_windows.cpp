// Windows: known folders, the registry's light/dark preference, the common
// item dialogs, ShellExecuteW, and Win32 file replacement. Paths cross the
// API as UTF-16 (fs::path's native form); every other string is UTF-8.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which these build on.
#include <aclapi.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <vector>

#include "platform/platform_windows.hpp"
#include "text/utf8.hpp"
#include "platform/platform.hpp"
#include "platform/platform_system.hpp"
#include "platform/save_notes.hpp"

namespace ondrel::platform {

namespace windows {

std::wstring widen(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8::decode(text, pos);
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(c));
    }
  }
  return out;
}

std::string narrow(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = static_cast<char16_t>(text[i]);
    char32_t c = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      const char32_t low = static_cast<char16_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = utf8::kReplacement;
    utf8::append(out, c);
  }
  return out;
}

std::string system_error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (length > 0 && buffer != nullptr) text.assign(buffer, length);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  if (text.empty()) return "system error " + std::to_string(code);
  return narrow(text);
}

DialogSetup dialog_setup(const FileFilter* filter, std::string_view default_name) {
  DialogSetup setup;
  if (filter != nullptr && !filter->extensions.empty()) {
    setup.filter_name = widen(filter->name);
    // The shell matches these patterns without regard to case.
    for (const std::string& extension : filter->extensions) {
      if (!setup.filter_patterns.empty()) setup.filter_patterns += L';';
      setup.filter_patterns += L"*." + widen(extension);
    }
  }
  setup.file_name = widen(default_name);
  return setup;
}

}  // namespace windows

namespace {

using windows::narrow;
using windows::system_error_text;
using windows::widen;

IoError win_error(DWORD code) { return IoError{system_error_text(code)}; }
IoError last_error() { return win_error(GetLastError()); }
// What a COM call's failure says, after what it kept from being done.
IoError hresult_error(HRESULT result, std::string_view what) {
  return IoError{std::string(what) + ": " + system_error_text(static_cast<unsigned long>(result))};
}

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle) {
    close();
    handle_ = handle;
  }
  // Returns false when closing reported an error.
  bool close() {
    const bool ok = handle_ == INVALID_HANDLE_VALUE || CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
};

// COM for the calling thread, for as long as a dialog or the shell needs it.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // A thread already in another apartment keeps it; the dialogs still run.
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

 private:
  HRESULT result_;
};

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (ptr_ != nullptr) ptr_->Release();
  }
  T* operator->() const { return ptr_; }
  T* get() const { return ptr_; }
  T** out() { return &ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

// --- per-user folders ---

std::optional<fs::path> known_folder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &path);
  std::optional<fs::path> folder;
  if (SUCCEEDED(result) && path != nullptr && path[0] != L'\0') folder = fs::path(std::wstring(path));
  // The buffer is the caller's to free even when the call failed.
  CoTaskMemFree(path);
  return folder;
}

// --- light/dark preference ---

bool registry_prefers_dark() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                    KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  // A longer value of another type fails with ERROR_MORE_DATA: light.
  const LSTATUS status =
      RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value && value == 0;
}

// --- dialogs ---

std::optional<fs::path> item_path(IShellItem* item) {
  wchar_t* name = nullptr;
  std::optional<fs::path> path;
  if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name != nullptr) {
    path = fs::path(std::wstring(name));
  }
  CoTaskMemFree(name);
  return path;
}

enum class DialogKind { Open, Save, Folder };

// No owner window, title or starting folder: the shell's defaults.
DialogAnswer run_dialog(DialogKind kind, const FileFilter* filter, std::string_view default_name) {
  ComScope com;
  ComPtr<IFileDialog> dialog;
  const HRESULT created =
      kind == DialogKind::Save
          ? CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                             reinterpret_cast<void**>(dialog.out()))
          : CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                             reinterpret_cast<void**>(dialog.out()));
  if (FAILED(created) || !dialog) return hresult_error(created, "the file dialog could not be made");

  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM;
  if (kind == DialogKind::Folder) options |= FOS_PICKFOLDERS;
  if (kind == DialogKind::Save) options |= FOS_OVERWRITEPROMPT;
  dialog->SetOptions(options);

  // The strings must live until Show returns.
  const windows::DialogSetup setup = windows::dialog_setup(filter, default_name);
  if (!setup.filter_patterns.empty()) {
    const COMDLG_FILTERSPEC file_type{setup.filter_name.c_str(), setup.filter_patterns.c_str()};
    dialog->SetFileTypes(1, &file_type);
    dialog->SetFileTypeIndex(1);
  }
  if (kind == DialogKind::Save && !setup.file_name.empty()) dialog->SetFileName(setup.file_name.c_str());

  const HRESULT shown = dialog->Show(nullptr);
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::optional<fs::path>();
  if (FAILED(shown)) return hresult_error(shown, "the file dialog could not be shown");
  ComPtr<IShellItem> item;
  if (FAILED(dialog->GetResult(item.out())) || !item) return std::optional<fs::path>();
  return item_path(item.get());
}

// --- files ---

// A symbolic link or junction is written through to what it finally names.
fs::path resolve_links(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
  Handle handle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return path;
  std::wstring final_path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = GetFinalPathNameByHandleW(handle.get(), final_path.data(),
                                                   static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return path;
    if (length < final_path.size()) {
      final_path.resize(length);
      return fs::path(final_path);
    }
    final_path.assign(length, L'\0');  // too small: length counts the terminator
  }
  return path;
}

std::optional<IoError> write_all(HANDLE file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return last_error();
    if (written == 0) return win_error(ERROR_WRITE_FAULT);
    done += written;
  }
  return std::nullopt;
}

std::optional<IoError> write_at(HANDLE file, std::string_view bytes, std::size_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return last_error();
  return write_all(file, bytes);
}

std::optional<IoError> set_length(HANDLE file, std::size_t length) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(length);
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return last_error();
  return std::nullopt;
}

FileIdentity identity_of(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return {};
  return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Through an open handle with write access, so that no failure can cut the
// file short: it first grows to the new length, which proves the room on
// the disk before any old byte changes (a failure there puts the old length
// back); only then are the old bytes overwritten and the file cut to length.
// `old_bytes_changed` tells a failure that left the old text whole from one
// that may not have.
std::optional<IoError> overwrite_file(Handle& file, std::string_view bytes, std::size_t old_size,
                                      bool& old_bytes_changed) {
  old_bytes_changed = false;
  if (bytes.size() > old_size) {
    if (std::optional<IoError> error = write_at(file.get(), bytes.substr(old_size), old_size)) {
      set_length(file.get(), old_size);
      return error;
    }
  }
  old_bytes_changed = true;
  if (std::optional<IoError> error = write_at(file.get(), bytes.substr(0, std::min(old_size, bytes.size())), 0)) {
    return error;
  }
  if (bytes.size() < old_size) {
    if (std::optional<IoError> error = set_length(file.get(), bytes.size())) return error;
  }
  if (!FlushFileBuffers(file.get())) return last_error();
  if (!file.close()) return last_error();
  return std::nullopt;
}

// The whole old text, flushed, in a file of its own, kept open without
// sharing writes or deletion until the save is done with it.
struct OldTextCopy {
  Handle file;
  fs::path path;
  SaveNote note;

  void remove() {
    file.close();
    remove_noted_file(path);
    note.drop();
  }
};

// Beside the target where its folder allows, else in the state folder.
std::optional<IoError> make_copy(const fs::path& target, HANDLE existing, std::string_view old_text,
                                 OldTextCopy& copy) {
  const std::string token = new_save_token();
  IoError last = win_error(ERROR_FILE_EXISTS);
  bool beside = true;
  for (const fs::path& place : backup_places(target, token)) {
    const bool in_state = place.parent_path() != target.parent_path();
    if (!beside && !in_state) continue;
    if (in_state) create_folders(place.parent_path());
    copy.file.reset(CreateFileW(place.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!copy.file) {
      const DWORD code = GetLastError();
      last = win_error(code);
      // A taken name tries the next; anything else leaves the folder for the state folder.
      if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) beside = false;
      continue;
    }
    copy.path = place;
    copy.note = SaveNote(token, place, identity_of(copy.file.get()), identity_of(existing), true);
    std::optional<IoError> error = write_all(copy.file.get(), old_text);
    if (!error && !FlushFileBuffers(copy.file.get())) error = last_error();
    if (!error) {
      copy.note.mark_copy_whole();
      return std::nullopt;
    }
    copy.remove();
    last = *error;
    beside = false;  // a full disk here may have room in the state folder
  }
  return last;
}

std::optional<IoError> write_in_place(Handle& file, const fs::path& target, std::string_view bytes) {
  const Result<std::string> old_text = read_binary_file(target);
  if (!old_text) return old_text.error();
  OldTextCopy copy;
  if (std::optional<IoError> error = make_copy(target, file.get(), old_text.value(), copy)) return error;
  bool old_bytes_changed = false;
  std::optional<IoError> error = overwrite_file(file, bytes, old_text.value().size(), old_bytes_changed);
  // A write that failed part-way may have left a mix: the copy stays.
  if (!error || !old_bytes_changed) copy.remove();
  return error;
}

// Attributes a replaced file carries over; read-only never gets this far.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Both handles need READ_CONTROL; when either owner cannot be read, the
// replace goes ahead as if they were the same.
bool same_owner(HANDLE a, HANDLE b) {
  PSID owner_a = nullptr;
  PSID owner_b = nullptr;
  PSECURITY_DESCRIPTOR sd_a = nullptr;
  PSECURITY_DESCRIPTOR sd_b = nullptr;
  bool same = true;
  if (GetSecurityInfo(a, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner_a, nullptr, nullptr, nullptr, &sd_a) ==
          ERROR_SUCCESS &&
      GetSecurityInfo(b, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner_b, nullptr, nullptr, nullptr, &sd_b) ==
          ERROR_SUCCESS &&
      owner_a != nullptr && owner_b != nullptr) {
    same = EqualSid(owner_a, owner_b) != 0;
  }
  if (sd_a != nullptr) LocalFree(sd_a);
  if (sd_b != nullptr) LocalFree(sd_b);
  return same;
}

// Best effort, like the permission bits elsewhere: the new file gets the old
// one's access list, as it was (entries inherited from the folder included).
void copy_access_list(HANDLE from, HANDLE to) {
  DWORD size = 0;
  GetKernelObjectSecurity(from, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  if (size == 0) return;
  std::vector<unsigned char> descriptor(size);
  if (!GetKernelObjectSecurity(from, DACL_SECURITY_INFORMATION, descriptor.data(), size, &size)) return;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!GetSecurityDescriptorControl(descriptor.data(), &control, &revision)) return;
  const SECURITY_INFORMATION which =
      DACL_SECURITY_INFORMATION |
      ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
  SetKernelObjectSecurity(to, which, descriptor.data());
}

std::optional<IoError> create_folder_chain(const fs::path& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  const fs::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder) {
    if (std::optional<IoError> error = create_folder_chain(parent)) return error;
  }
  if (CreateDirectoryW(folder.c_str(), nullptr)) return std::nullopt;
  const DWORD code = GetLastError();
  // Made meanwhile by someone else is as good as made here.
  if (code == ERROR_ALREADY_EXISTS) {
    const DWORD now = GetFileAttributesW(folder.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  }
  return win_error(code);
}

}  // namespace

std::optional<fs::path> system_settings_folder() {
  const std::optional<fs::path> roaming = known_folder(FOLDERID_RoamingAppData);
  const std::optional<fs::path> local = known_folder(FOLDERID_LocalAppData);
  if (!roaming || !local) return std::nullopt;
  return *roaming / L"ondrel" / L"ondrel" / L"config";
}

std::optional<fs::path> system_state_folder() {
  const std::optional<fs::path> local = known_folder(FOLDERID_LocalAppData);
  if (!local) return std::nullopt;
  return *local / L"ondrel";
}

bool system_dark_preference() { return registry_prefers_dark(); }

DialogAnswer system_open_file_dialog(const FileFilter& filter) { return run_dialog(DialogKind::Open, &filter, {}); }

DialogAnswer system_save_file_dialog(const FileFilter& filter, std::string_view default_name) {
  return run_dialog(DialogKind::Save, &filter, default_name);
}

DialogAnswer system_choose_folder_dialog() { return run_dialog(DialogKind::Folder, nullptr, {}); }

void system_open_url(const std::string& url) {
  // Some URL handlers are COM objects; the address is the one file argument.
  ComScope com;
  const std::wstring wide = widen(url);
  ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

Result<std::string> read_binary_file(const fs::path& path) {
  Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return last_error();
  // Only whole files are documents; a device or a pipe would never end.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return not_a_regular_file();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return last_error();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return win_error(ERROR_ACCESS_DENIED);
  std::string bytes;
  const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > 0 && size < (1ull << 31)) bytes.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) return last_error();
    if (read == 0) break;
    bytes.append(buffer, read);
  }
  return bytes;
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) UnmapViewOfFile(data_);
}

// Unlocking pages that were never locked takes them out of the working set.
void release_file_pages(std::span<const unsigned char> bytes) {
  if (!bytes.empty()) VirtualUnlock(const_cast<unsigned char*>(bytes.data()), bytes.size());
}

void return_free_memory() { HeapCompact(GetProcessHeap(), 0); }

// WGL offers no copy of part of the back buffer that keeps it.
BackBufferCopy back_buffer_copy() { return {}; }

Result<std::shared_ptr<const MappedFile>> map_file(const fs::path& path) {
  Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return last_error();
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return not_a_regular_file();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return last_error();
  if (size.QuadPart == 0) return std::make_shared<const MappedFile>(nullptr, 0);
  // The view keeps the file; the handles can go.
  HANDLE raw = CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (raw == nullptr) return last_error();
  Handle mapping(raw);
  const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
  if (view == nullptr) return last_error();
  return std::make_shared<const MappedFile>(view, static_cast<std::size_t>(size.QuadPart));
}

std::optional<IoError> create_folders(const fs::path& folder) {
  if (folder.empty()) return std::nullopt;
  return create_folder_chain(folder);
}

std::optional<FileIdentity> system_file_identity(const fs::path& path, bool follow_links) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, flags, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return std::nullopt;
  return identity_of(file.get());
}

NotedFileState system_noted_file_state(const fs::path& path, const FileIdentity& noted) {
  // A save at work keeps its files open without sharing writes: an open
  // that shares nothing fails then.
  Handle file(
      CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return NotedFileState::Missing;
    return code == ERROR_SHARING_VIOLATION ? NotedFileState::Held : NotedFileState::Other;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return NotedFileState::Other;
  }
  return identity_of(file.get()) == noted ? NotedFileState::Abandoned : NotedFileState::Other;
}

std::optional<IoError> system_write_new_file(const fs::path& path, std::string_view bytes, bool sync) {
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return last_error();
  std::optional<IoError> error = write_all(file.get(), bytes);
  if (!error && sync && !FlushFileBuffers(file.get())) error = last_error();
  if (!file.close() && !error) error = last_error();
  if (error) DeleteFileW(path.c_str());
  return error;
}

// Windows writes a folder's entries through with the file that is flushed.
void system_sync_folder(const fs::path&) {}

std::optional<IoError> write_file_replacing(const fs::path& path, std::string_view bytes) {
  const fs::path target = resolve_links(path);
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  const bool exists = GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &attributes) != 0;
  // What a direct write would answer for a folder.
  if (exists && (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return win_error(ERROR_ACCESS_DENIED);

  // A target the user may not write (read-only, denied, locked) is refused
  // with the system's own answer, as a direct write would be.
  Handle existing;
  if (exists) {
    existing.reset(CreateFileW(target.c_str(), GENERIC_WRITE | READ_CONTROL,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!existing) return last_error();
    // A device or a pipe is no document, and a rename would put a file in its place.
    if (GetFileType(existing.get()) != FILE_TYPE_DISK) return not_a_regular_file();
  }
  remove_abandoned_saves();
  if (existing) {
    // Renaming over a file with other hard links would split it from them.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(existing.get(), &info) && info.nNumberOfLinks > 1) {
      return write_in_place(existing, target, bytes);
    }
  }

  // The new file starts with the old one's attributes (hidden, system...).
  const DWORD kept = exists ? attributes.dwFileAttributes & kKeptAttributes : 0;
  const fs::path folder = target.parent_path();
  std::string token;
  fs::path temp;
  Handle file;
  for (int attempt = 0; attempt < 16 && !file; ++attempt) {
    token = new_save_token();
    temp = save_temp_path(folder, token);
    file.reset(CreateFileW(temp.c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC, 0, nullptr, CREATE_NEW,
                           kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) break;
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
    // A folder that forbids new files may still let the file itself be written.
    if (existing) return write_in_place(existing, target, bytes);
    return win_error(code);
  }
  if (!file) return win_error(ERROR_FILE_EXISTS);
  SaveNote note(token, temp, identity_of(file.get()), existing ? identity_of(existing.get()) : FileIdentity{}, false);

  // A new file would belong to us; one that belongs to someone else keeps
  // its owner by being written in place.
  if (existing && !same_owner(existing.get(), file.get())) {
    file.close();
    DeleteFileW(temp.c_str());
    note.drop();
    return write_in_place(existing, target, bytes);
  }

  std::optional<IoError> error = write_all(file.get(), bytes);
  if (!error && !FlushFileBuffers(file.get())) error = last_error();
  if (!error && existing) copy_access_list(existing.get(), file.get());
  if (!file.close() && !error) error = last_error();
  // The rename needs the target free of our own handle.
  existing.close();
  if (!error && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = last_error();
  }
  if (error) DeleteFileW(temp.c_str());
  note.drop();
  return error;
}

}  // namespace ondrel::platform
