// Tests of the Windows platform layer, cross-built with mingw-w64 and run
// under Wine (scripts/test-windows.sh). A plain main: each case prints its
// name and every failed check; the exit code counts the failed cases.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h.
#include <aclapi.h>
#include <knownfolders.h>
#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/platform_windows.hpp"

namespace fs = std::filesystem;
using namespace ondrel::platform;

namespace {

// Counts failed checks across all cases. main compares it before and after each case to tell
// whether that case failed.
int g_failed_checks = 0;

// Prints only failures, with the file and line that CHECK or CHECK_EQ captured, so a passing case
// shows just its name.
void report(bool ok, const std::string& what, const char* file, int line) {
  if (ok) return;
  ++g_failed_checks;
  std::printf("  %s:%d: failed: %s\n", file, line, what.c_str());
}

// Printable ASCII passes through unchanged. Quotes, backslashes, control bytes and every byte from
// 0x7F up become \xNN, so UTF-8 text is shown byte by byte; for example, byte 0xFF prints as \xFF.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

// The wide and path overloads go through narrow, so they print the UTF-8 bytes of the text. The
// bool and size_t overloads let CHECK_EQ print those types as well.
std::string quoted(const std::wstring& text) { return quoted(windows::narrow(text)); }
std::string quoted(const fs::path& path) { return quoted(path.wstring()); }
std::string quoted(bool value) { return value ? "true" : "false"; }
std::string quoted(std::size_t value) { return std::to_string(value); }

// CHECK_EQ binds each side once to a reference, so an expression with side effects runs only once.
// It needs a quoted overload for the type of each side.
#define CHECK(cond) report((cond), #cond, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected, where)                                                              \
  do {                                                                                                 \
    const auto& a_ = (actual);                                                                         \
    const auto& e_ = (expected);                                                                       \
    report(a_ == e_, std::string(where) + ": " #actual " is " + quoted(a_) + ", expected " + quoted(e_), \
           __FILE__, __LINE__);                                                                        \
  } while (0)

// --- fixtures ---

// A fresh folder below the Windows temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    wchar_t base[MAX_PATH + 1];
    // GetTempPathW returns the length without the terminator, and that length cuts the wstring.
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    // The process id plus a counter that rises with each TempDir keeps apart the folders of
    // concurrent test processes and of successive cases.
    static int counter = 0;
    path_ = fs::path(std::wstring(base, length)) /
            (L"ondrel-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    // Attributes are reset first, so a file left read-only, as write_refuses_read_only_target
    // leaves one, does not stop the removal.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ec)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

  // Creates missing parent folders, and CREATE_ALWAYS truncates an existing file of that name.
  // interrupted_saves relies on this to put the old text back into a.md.
  fs::path write(const fs::path& name, const std::string& bytes) const {
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(handle);
    return file;
  }

  // Only the top level, which the tests use to count what is left. A leftover temporary file
  // raises the count by one.
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> out;
    for (const auto& entry : fs::directory_iterator(path_)) out.push_back(entry.path().filename().wstring());
    return out;
  }

 private:
  fs::path path_;
};

// The bytes on disk, read without the layer under test.
std::string contents(const fs::path& file) {
  // Opens with every share mode, so it does not conflict with handles held elsewhere on the same
  // file.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A text no test writes, so a missing file fails any comparison with expected contents.
  if (handle == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(handle, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(handle);
  return bytes;
}

// The first 4 KiB of the file.
std::string head(const fs::path& file) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return "<missing>";
  // Reads once, at most 4096 bytes, then trims to what was read, so a file shorter than 4 KiB
  // gives its whole text. This is compared with old_text.substr(0, 4096) in interrupted_saves.
  std::string bytes(4096, '\0');
  DWORD read = 0;
  ReadFile(handle, bytes.data(), 4096, &read, nullptr);
  CloseHandle(handle);
  bytes.resize(read);
  return bytes;
}

// Maps success to a fixed text, so CHECK_EQ can compare success and failure as strings.
std::string error_text(const std::optional<IoError>& error) { return error ? error->text : "<no error>"; }

// Which file a name stands for: the same after a write in place, another
// after a replace.
std::size_t file_id(const fs::path& file) {
  // Access 0 asks for neither read nor write rights, which is enough for
  // GetFileInformationByHandle.
  HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  // Joins the high and low halves of the file index. 0 marks failure, so two failed lookups
  // compare equal.
  return ok ? (static_cast<std::size_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

// The file's access list as SDDL text, so two lists compare as strings. The angle-bracket texts
// mark a failed lookup or a failed conversion.
std::wstring access_list_text(const fs::path& file) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  PACL dacl = nullptr;
  std::wstring name = file.wstring();
  if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &sd) != ERROR_SUCCESS) {
    return L"<unreadable>";
  }
  wchar_t* text = nullptr;
  std::wstring out = L"<unconvertible>";
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                           nullptr)) {
    out = text;
    LocalFree(text);
  }
  LocalFree(sd);
  return out;
}

// The owner as a SID string, used by write_keeps_access_list to build a list that grants this
// owner full access.
std::wstring owner_text(const fs::path& file) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  PSID owner = nullptr;
  std::wstring name = file.wstring();
  if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                            nullptr, &sd) != ERROR_SUCCESS) {
    return L"<unreadable>";
  }
  wchar_t* text = nullptr;
  std::wstring out = L"<unconvertible>";
  if (ConvertSidToStringSidW(owner, &text)) {
    out = text;
    LocalFree(text);
  }
  LocalFree(sd);
  return out;
}

// --- conversions and texts ---

void utf16_conversion() {
  struct Row {
    std::string utf8;
    std::wstring utf16;
  };
  // Each row must convert both ways, so widen and narrow are checked as inverses of each other.
  // Three rows need a surrogate pair on the UTF-16 side.
  const Row rows[] = {
      {"", L""},
      {"plain.md", L"plain.md"},
      {"\xE6\x96\x87\xE6\xA1\xA3 \xC3\xA9.md", L"\u6587\u6863 \u00E9.md"},
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},  // above U+FFFF: a surrogate pair
      {"\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},  // the last character
      {"\xF0\x90\x80\x80", L"\xD800\xDC00"},  // the first above U+FFFF
  };
  for (const Row& row : rows) {
    CHECK_EQ(windows::widen(row.utf8), row.utf16, quoted(row.utf8));
    CHECK_EQ(windows::narrow(row.utf16), row.utf8, quoted(row.utf8));
  }
  // Invalid input is replaced, not rejected: the stray byte becomes U+FFFD and its neighbours
  // stay.
  CHECK_EQ(windows::widen("a\xFF" "b"), std::wstring(L"a\uFFFDb"), "invalid UTF-8");
  // A lone high surrogate likewise becomes U+FFFD, which is the three bytes EF BF BD in UTF-8.
  CHECK_EQ(windows::narrow(std::wstring(L"a\xD800" L"b")), std::string("a\xEF\xBF\xBD" "b"), "lone surrogate");
}

void system_error_texts() {
  // Only loose properties are checked, since the message text depends on the system: not empty, no
  // trailing line break, and different for two codes.
  const std::string denied = windows::system_error_text(ERROR_ACCESS_DENIED);
  CHECK(!denied.empty());
  CHECK(denied.back() != '\n' && denied.back() != '\r');
  CHECK(denied != windows::system_error_text(ERROR_FILE_NOT_FOUND));
}

void dialog_filter_and_name() {
  struct Row {
    const char* where;
    std::optional<FileFilter> filter;
    std::string default_name;
    windows::DialogSetup expected;
  };
  // Extensions become *.ext patterns joined by semicolons; for example, md, markdown, txt gives
  // *.md;*.markdown;*.txt. No filter, or a filter with no extensions, gives an empty name and
  // empty patterns.
  const Row rows[] = {
      {"save a document",
       FileFilter{"Markdown", {"md", "markdown", "txt"}},
       "untitled.md",
       {L"Markdown", L"*.md;*.markdown;*.txt", L"untitled.md"}},
      {"open a document", FileFilter{"Markdown", {"md", "markdown", "txt"}}, "", {L"Markdown", L"*.md;*.markdown;*.txt", L""}},
      {"export HTML", FileFilter{"HTML", {"html", "htm"}}, "document.html", {L"HTML", L"*.html;*.htm", L"document.html"}},
      {"non-ASCII name",
       FileFilter{"Markdown", {"md"}},
       "\xE6\x96\x87\xE6\xA1\xA3 \xC3\xA9.md",
       {L"Markdown", L"*.md", L"\u6587\u6863 \u00E9.md"}},
      {"choose a folder", std::nullopt, "", {L"", L"", L""}},
      {"filter without extensions", FileFilter{"Nothing", {}}, "", {L"", L"", L""}},
  };
  for (const Row& row : rows) {
    // An empty optional becomes a null pointer, which is how dialog_setup is told there is no
    // filter.
    const windows::DialogSetup setup = windows::dialog_setup(row.filter ? &*row.filter : nullptr, row.default_name);
    CHECK_EQ(setup.filter_name, row.expected.filter_name, row.where);
    CHECK_EQ(setup.filter_patterns, row.expected.filter_patterns, row.where);
    CHECK_EQ(setup.file_name, row.expected.file_name, row.where);
  }
}

// --- light/dark preference ---

constexpr const wchar_t* kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Creates the key if it is absent and overwrites the value with the given registry type, so each
// row replaces the one before it.
void set_theme_value(DWORD type, const std::vector<BYTE>& data) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
  RegSetValueExW(key, L"AppsUseLightTheme", 0, type, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
}

// The DWORD's bytes in memory order, little-endian on Windows, which is the layout REG_DWORD data
// has.
std::vector<BYTE> dword(DWORD value) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
  return {bytes, bytes + sizeof value};
}

void registry_preference() {
  // Starts with no key, so nothing left from an earlier run or case is read.
  RegDeleteKeyW(HKEY_CURRENT_USER, kPersonalize);
  CHECK_EQ(system_prefers_dark(), false, "no key");

  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
  RegCloseKey(key);
  CHECK_EQ(system_prefers_dark(), false, "key without the value");

  const std::wstring zero_text = L"0";
  struct Row {
    const char* where;
    DWORD type;
    std::vector<BYTE> data;
    bool dark;
  };
  // Only a REG_DWORD holding 0 means dark. 1, 2 and every other type mean light, even a string
  // "0", a zero QWORD, zero binary data or a big-endian zero. The repeated DWORD 0 checks that a
  // change back after 2 is seen. The REG_SZ data includes its terminating null.
  const Row rows[] = {
      {"DWORD 0", REG_DWORD, dword(0), true},
      {"DWORD 1", REG_DWORD, dword(1), false},
      {"DWORD 2", REG_DWORD, dword(2), false},
      {"DWORD 0 again", REG_DWORD, dword(0), true},
      {"string \"0\"", REG_SZ,
       {reinterpret_cast<const BYTE*>(zero_text.c_str()),
        reinterpret_cast<const BYTE*>(zero_text.c_str() + zero_text.size() + 1)},
       false},
      {"QWORD 0", REG_QWORD, std::vector<BYTE>(8, 0), false},
      {"four zero bytes of binary", REG_BINARY, std::vector<BYTE>(4, 0), false},
      {"big-endian DWORD 0", REG_DWORD_BIG_ENDIAN, dword(0), false},
  };
  for (const Row& row : rows) {
    set_theme_value(row.type, row.data);
    CHECK_EQ(system_prefers_dark(), row.dark, row.where);
  }
  // Removes the key again, so later cases that expect no dark preference start without it.
  RegDeleteKeyW(HKEY_CURRENT_USER, kPersonalize);
}

// --- folders ---

fs::path known(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  // SHGetKnownFolderPath allocates with the COM allocator, hence CoTaskMemFree. An empty path
  // marks failure.
  SHGetKnownFolderPath(id, 0, nullptr, &path);
  fs::path out = path != nullptr ? fs::path(std::wstring(path)) : fs::path();
  CoTaskMemFree(path);
  return out;
}

// Wine's own export: the Unix path behind a Windows path, or none outside Wine.
std::string unix_path(const fs::path& path) {
  using Lookup = char* (*)(const wchar_t*);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  // Looked up at run time, so the program also runs outside Wine, where the lookup is null and the
  // result is empty.
  auto lookup = reinterpret_cast<Lookup>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
  if (lookup == nullptr) return {};
  char* name = lookup(path.c_str());
  std::string out = name != nullptr ? name : "";
  // The returned name is freed with HeapFree on the process heap.
  if (name != nullptr) HeapFree(GetProcessHeap(), 0, name);
  return out;
}

void per_user_folders() {
  const fs::path roaming = known(FOLDERID_RoamingAppData);
  const fs::path local = known(FOLDERID_LocalAppData);
  // Roaming and local must be distinct existing folders, since the settings and state folders are
  // derived from them.
  CHECK(roaming.is_absolute() && fs::is_directory(roaming));
  CHECK(local.is_absolute() && fs::is_directory(local));
  CHECK(roaming != local);

  const std::optional<fs::path> settings = settings_folder();
  const std::optional<fs::path> state = state_folder();
  CHECK(settings.has_value());
  CHECK(state.has_value());
  if (!settings || !state) return;
  // Settings sit three levels below the roaming folder and state sits one level below the local
  // folder; for example, a roaming folder X gives X\ondrel\ondrel\config.
  CHECK_EQ(*settings, roaming / L"ondrel" / L"ondrel" / L"config", "settings folder");
  CHECK_EQ(*state, local / L"ondrel", "state folder");

  // Under Wine both lie inside the prefix the test runs in.
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && prefix[0] != '\0') {
    const std::string root = std::string(prefix) + "/";  // the script passes it resolved
    // rfind(root, 0) only matches at position 0, so it returns 0 exactly when the Unix path starts
    // with the prefix plus a slash. The slash stops a sibling folder whose name merely begins with
    // the prefix from matching.
    CHECK_EQ(unix_path(roaming).rfind(root, 0), std::size_t{0}, unix_path(roaming));
    CHECK_EQ(unix_path(local).rfind(root, 0), std::size_t{0}, unix_path(local));
  }
}

// --- the test seam ---

void hooks_replace_and_restore() {
  // Deletes the theme key, so the unhooked preference reads as light, which the checks after the
  // hooks are lifted rely on.
  RegDeleteKeyW(HKEY_CURRENT_USER, kPersonalize);
  std::vector<std::string> opened;
  std::vector<std::string> asked;
  Hooks hooks;
  hooks.settings_folder = [] { return std::optional<fs::path>(L"C:\\hooked\\settings"); };
  // A hook that returns nothing replaces the system answer with none, which is checked below as no
  // state folder.
  hooks.state_folder = [] { return std::optional<fs::path>(); };
  hooks.system_prefers_dark = [] { return true; };
  hooks.open_file_dialog = [&](const FileFilter& filter) {
    asked.push_back("open " + filter.name);
    return std::optional<fs::path>(L"C:\\picked.md");
  };
  hooks.save_file_dialog = [&](const FileFilter& filter, std::string_view name) {
    asked.push_back("save " + filter.name + " " + std::string(name));
    return std::optional<fs::path>();
  };
  hooks.choose_folder_dialog = [&] {
    asked.push_back("folder");
    return std::optional<fs::path>(L"C:\\chosen");
  };
  hooks.open_url = [&](const std::string& url) { opened.push_back(url); };

  // Hooks are passed by pointer and cleared with set_hooks(nullptr) before this function returns,
  // so the locals they capture are alive whenever a hook runs.
  set_hooks(&hooks);
  CHECK_EQ(settings_folder().value_or(L"<none>"), fs::path(L"C:\\hooked\\settings"), "hooked settings folder");
  CHECK(!state_folder().has_value());
  CHECK_EQ(system_prefers_dark(), true, "hooked preference");
  const FileFilter markdown{"Markdown", {"md"}};
  // The dialogs return a Result holding an optional path: value() unwraps the Result, and an empty
  // optional means the dialog picked nothing, as the save hook returns.
  CHECK_EQ(open_file_dialog(markdown).value().value_or(L"<none>"), fs::path(L"C:\\picked.md"), "hooked open");
  CHECK(!save_file_dialog(markdown, "untitled.md").value().has_value());
  CHECK_EQ(choose_folder_dialog().value().value_or(L"<none>"), fs::path(L"C:\\chosen"), "hooked folder");
  // A URL with a space must reach the hook unchanged.
  open_url("https://example.org/a b");
  // Three dialog calls are recorded. Only the first two texts are compared; the third is checked
  // through its returned path.
  CHECK_EQ(asked.size(), std::size_t{3}, "dialog calls");
  if (asked.size() == 3) {
    CHECK_EQ(asked[0], std::string("open Markdown"), "open dialog");
    CHECK_EQ(asked[1], std::string("save Markdown untitled.md"), "save dialog");
  }
  CHECK_EQ(opened.size(), std::size_t{1}, "opened links");
  if (!opened.empty()) CHECK_EQ(opened[0], std::string("https://example.org/a b"), "link");

  // Only the hooks that are set replace the system.
  Hooks partial;
  partial.open_url = [&](const std::string& url) { opened.push_back(url); };
  set_hooks(&partial);
  // A partial Hooks leaves its unset members to the system, which reads light because the key was
  // removed above.
  CHECK_EQ(system_prefers_dark(), false, "preference without its hook");
  CHECK_EQ(settings_folder().value_or(L"<none>"), known(FOLDERID_RoamingAppData) / L"ondrel" / L"ondrel" / L"config",
           "settings folder without its hook");

  set_hooks(nullptr);
  CHECK_EQ(system_prefers_dark(), false, "preference restored");
  CHECK_EQ(state_folder().value_or(L"<none>"), known(FOLDERID_LocalAppData) / L"ondrel", "state folder restored");
}

// --- reading ---

void read_text_and_bytes() {
  TempDir dir;
  // Holds a four-byte UTF-8 sequence and a CRLF, so a read that translated line ends or re-encoded
  // the text would change it.
  const std::string good = "a\xF0\x9F\x98\x80" "b\r\nc\n";
  const fs::path good_file = dir.write(L"good.md", good);
  // Bytes 0xFF and 0xFE never occur in UTF-8, so the text read fails while the binary read returns
  // them.
  const fs::path bad_file = dir.write(L"bad.md", "ok \xFF\xFE");
  const fs::path empty_file = dir.write(L"empty.md", "");

  Result<std::string> text = read_text_file(good_file);
  CHECK(text.ok());
  if (text) CHECK_EQ(text.value(), good, "valid UTF-8 unchanged");
  Result<std::string> empty = read_text_file(empty_file);
  // An empty file is a successful empty text, not an error.
  CHECK(empty.ok() && empty.value().empty());

  Result<std::string> invalid = read_text_file(bad_file);
  CHECK(!invalid.ok());
  if (!invalid) CHECK_EQ(invalid.error().text, std::string("stream did not contain valid UTF-8"), "non-UTF-8 file");
  Result<std::string> bytes = read_binary_file(bad_file);
  CHECK(bytes.ok());
  if (bytes) CHECK_EQ(bytes.value(), std::string("ok \xFF\xFE"), "binary read");

  Result<std::string> missing = read_text_file(dir.path() / L"none.md");
  CHECK(!missing.ok());
  // A missing file reports the same system message that system_error_text gives for
  // file-not-found.
  if (!missing) CHECK_EQ(missing.error().text, windows::system_error_text(ERROR_FILE_NOT_FOUND), "missing file");
  CHECK(!read_text_file(dir.path()).ok());  // a folder is no document
  // NUL opens but is a character device, so the read is refused with the layer's own text rather
  // than a system message.
  Result<std::string> device = read_binary_file(L"NUL");
  CHECK(!device.ok());
  if (!device) CHECK_EQ(device.error().text, std::string("not a regular file"), "device");

  // Larger than one read.
  std::string big(200000, 'x');
  // Letters at a stride of 997 do not line up with power-of-two block sizes, so a chunk read at
  // the wrong offset would differ from big.
  for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
  Result<std::string> whole = read_text_file(dir.write(L"big.md", big));
  CHECK(whole.ok() && whole.value() == big);

  // A mapping reads the same bytes, also after its pages were let go.
  auto mapped = map_file(dir.path() / L"big.md");
  CHECK(mapped.ok());
  if (mapped) {
    // The span is taken once and read again after release_pages, so it must stay valid and give
    // the same bytes after the pages are let go.
    const auto bytes = mapped.value()->bytes();
    CHECK(std::string(bytes.begin(), bytes.end()) == big);
    mapped.value()->release_pages();
    CHECK(std::string(bytes.begin(), bytes.end()) == big);
  }
}

// --- writing ---

void write_creates_and_replaces() {
  TempDir dir;
  const fs::path fresh = dir.path() / L"new.md";
  CHECK_EQ(error_text(write_file_replacing(fresh, "first")), std::string("<no error>"), "new file");
  CHECK_EQ(contents(fresh), std::string("first"), "new file");

  // The file index tells a replace, which puts a new file under the name, from a write in place,
  // which keeps it.
  const std::size_t first_id = file_id(fresh);
  CHECK_EQ(error_text(write_file_replacing(fresh, "second, longer")), std::string("<no error>"), "replace");
  CHECK(file_id(fresh) != first_id);  // a new file took the name
  CHECK_EQ(contents(fresh), std::string("second, longer"), "replace");
  // Replacing with empty text gives an empty file, not a failure.
  CHECK_EQ(error_text(write_file_replacing(fresh, "")), std::string("<no error>"), "replace with nothing");
  CHECK_EQ(contents(fresh), std::string(""), "replace with nothing");
  // Only new.md remains, so each replace removed its temporary file.
  CHECK_EQ(dir.names().size(), std::size_t{1}, "no temporary file left");

  // The replaced file keeps its attributes.
  const fs::path hidden = dir.write(L"hidden.md", "old");
  SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
  // Wine keeps the attribute in an extended attribute of the Unix file.
  if (!(GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN)) {
    std::printf("  skipped: this file system keeps no hidden attribute\n");
    return;
  }
  CHECK_EQ(error_text(write_file_replacing(hidden, "new")), std::string("<no error>"), "hidden file");
  CHECK_EQ(contents(hidden), std::string("new"), "hidden file");
  // The hidden attribute survives, although a new file took the name.
  CHECK((GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0);
}

void write_refuses_read_only_target() {
  TempDir dir;
  const fs::path file = dir.write(L"locked.md", "old contents");
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
  // A read-only target is refused with access denied. It keeps its data and its attribute instead
  // of being swapped for a new writable file.
  const std::optional<IoError> error = write_file_replacing(file, "new");
  CHECK_EQ(error_text(error), windows::system_error_text(ERROR_ACCESS_DENIED), "read-only target");
  CHECK_EQ(contents(file), std::string("old contents"), "read-only target");
  CHECK((GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY) != 0);
  CHECK_EQ(dir.names().size(), std::size_t{1}, "no temporary file left");
}

void write_failure_keeps_old_contents() {
  TempDir dir;
  const fs::path file = dir.write(L"doc.md", "old contents");

  // Open elsewhere without sharing writes: refused before anything is written.
  HANDLE reader = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK(reader != INVALID_HANDLE_VALUE);
  // A reader that shares only reading blocks any open for writing, so the error is a sharing
  // violation.
  CHECK_EQ(error_text(write_file_replacing(file, "new")), windows::system_error_text(ERROR_SHARING_VIOLATION),
           "locked target");
  CloseHandle(reader);
  CHECK_EQ(contents(file), std::string("old contents"), "locked target");

  // Open elsewhere without sharing deletion: the temporary file is written,
  // the replace fails, and the old file stays whole.
  HANDLE writer = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
  CHECK(writer != INVALID_HANDLE_VALUE);
  const std::optional<IoError> error = write_file_replacing(file, "new");
  // The handle is closed only after the save returns, so it stays open through the whole replace
  // attempt.
  CloseHandle(writer);
  CHECK(error.has_value());
  CHECK_EQ(contents(file), std::string("old contents"), "replace refused");
  // The refused replace leaves no temporary file behind.
  CHECK_EQ(dir.names().size(), std::size_t{1}, "no temporary file left");

  // A folder in the target's place, and a missing folder.
  CreateDirectoryW((dir.path() / L"taken.md").c_str(), nullptr);
  // A folder at the target's name is refused with access denied and left standing.
  CHECK_EQ(error_text(write_file_replacing(dir.path() / L"taken.md", "x")),
           windows::system_error_text(ERROR_ACCESS_DENIED), "folder as target");
  CHECK(fs::is_directory(dir.path() / L"taken.md"));
  // A missing parent folder gives path-not-found, and the save creates no folders.
  CHECK_EQ(error_text(write_file_replacing(dir.path() / L"no" / L"such.md", "x")),
           windows::system_error_text(ERROR_PATH_NOT_FOUND), "missing folder");
}

void write_hard_linked_file_in_place() {
  TempDir dir;
  const fs::path a = dir.write(L"a.md", "old contents");
  const fs::path b = dir.path() / L"b.md";
  CHECK(CreateHardLinkW(b.c_str(), a.c_str(), nullptr) != 0);
  // With a second name on the file, the save writes the existing file in place: the index stays
  // the same and both names see the new text.
  const std::size_t id = file_id(a);
  CHECK_EQ(error_text(write_file_replacing(a, "new")), std::string("<no error>"), "hard link");
  CHECK_EQ(file_id(a), id, "written in place");
  CHECK_EQ(contents(a), std::string("new"), "written name");
  CHECK_EQ(contents(b), std::string("new"), "other name");
  CHECK_EQ(dir.names().size(), std::size_t{2}, "no temporary file left");
}

void write_in_place_grows_and_shrinks() {
  TempDir dir;
  const fs::path a = dir.write(L"a.md", "old contents");
  CHECK(CreateHardLinkW((dir.path() / L"b.md").c_str(), a.c_str(), nullptr) != 0);
  // The sizes go up to 300000 bytes and back down to five and zero, so every in-place write that
  // shrinks the file must also truncate it.
  for (const std::string& text : {std::string(300000, 'x'), std::string("short"), std::string()}) {
    CHECK_EQ(error_text(write_file_replacing(a, text)), std::string("<no error>"), "in place");
    CHECK(contents(a) == text);
    CHECK(contents(dir.path() / L"b.md") == text);
  }
  CHECK_EQ(dir.names().size(), std::size_t{2}, "no temporary file left");
}

// Run by the test script under a file size limit of 1 MB, which fails a
// write past it as a full disk does.
void write_in_place_that_does_not_fit_keeps_the_old_file() {
  TempDir dir;
  // 210 KiB of old text under the 1 MB size limit. The 2 MiB new text cannot fit, so the in-place
  // write fails part-way and must leave the old bytes.
  const std::string old_text(210 * 1024, 'o');
  const fs::path a = dir.write(L"a.md", old_text);
  CHECK(CreateHardLinkW((dir.path() / L"b.md").c_str(), a.c_str(), nullptr) != 0);
  const std::optional<IoError> error = write_file_replacing(a, std::string(2 * 1024 * 1024, 'N'));
  CHECK(error.has_value());
  // Both the length and the text match the old ones under both names.
  CHECK_EQ(contents(a).size(), old_text.size(), "written name");
  CHECK(contents(a) == old_text);
  CHECK(contents(dir.path() / L"b.md") == old_text);
  CHECK_EQ(dir.names().size(), std::size_t{2}, "no temporary file left");
}

// A save of `size` bytes of `fill` in a process of its own (this program,
// started as "save PATH SIZE FILL"), ended by TerminateProcess as soon as
// `now()` holds; false when it had ended before.
bool save_ended_when(const fs::path& path, std::size_t size, char fill, const std::function<bool()>& now) {
  wchar_t self[MAX_PATH];
  // The child is this same executable, and main handles the "save" form of its arguments.
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // For example, size 48 << 20 with fill 'N' gives the arguments save "PATH" 50331648 N.
  std::wstring command = L"\"" + std::wstring(self) + L"\" save \"" + path.wstring() + L"\" " + std::to_wstring(size) +
                         L" " + std::wstring(1, static_cast<wchar_t>(fill));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // If the child cannot start, false is returned, the same as for a save that finished on its own.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  bool ended = false;
  // Polls without sleeping, so the kill lands as soon as now() first holds. The loop also ends if
  // the child exits first.
  while (!(ended = WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) && !now()) {
  }
  if (!ended) TerminateProcess(process.hProcess, 9);
  // Waits until the child is gone before the caller inspects the files.
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // True only when the child was still running and was terminated.
  return !ended;
}

// The program's temporary file of a save that ended part-way is removed by
// the next save, nothing else of that form; a save ended part-way while it
// wrote in place leaves its copy of the old text, which the next save keeps
// and the open-time lookup finds.
void interrupted_saves() {
  TempDir dir;
  const fs::path file = dir.write(L"doc.md", "old");
  // A temporary-form file with some bytes in it means the child is past creating it and in the
  // middle of writing.
  const auto temp_being_written = [&] {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir.path(), ec)) {
      if (entry.path().filename().wstring().starts_with(L".ondrel-save-") && fs::file_size(entry.path(), ec) > 0) {
        return true;
      }
    }
    return false;
  };
  bool left = false;
  // Up to ten tries, since the child may already have finished, or not yet have written, when it
  // is polled.
  for (int attempt = 0; attempt < 10 && !left; ++attempt)
    left = save_ended_when(file, 48 << 20, 'N', temp_being_written);
  CHECK(left);
  const std::vector<std::wstring> before = dir.names();
  fs::path abandoned;
  // Taken before the user's look-alikes are written, so the only temporary-form name here belongs
  // to the killed save.
  for (const std::wstring& name : before) {
    if (name.starts_with(L".ondrel-save-")) abandoned = dir.path() / name;
  }
  // Names in the program's temporary form that the program never noted must survive the next save.
  const fs::path users[] = {dir.write(L".ondrel-save-123456789", "mine"),
                            dir.write(L".ondrel-save-0123456789abcdef", "mine")};
  CHECK_EQ(error_text(write_file_replacing(dir.path() / L"other.md", "x")), std::string("<no error>"), "next save");
  CHECK(!abandoned.empty() && !fs::exists(abandoned));
  // before includes the abandoned file. Take it away, add the two user files and other.md; for
  // example, doc.md plus the abandoned file gives 2 - 1 + 2 + 1 = 4.
  CHECK_EQ(dir.names().size(), before.size() - 1 + 2 + 1, "only the temporary file went");

  // 8 MiB of old text plus a second hard link, so the save writes in place and keeps a copy of the
  // old text while it does.
  const std::string old_text(8 << 20, 'o');
  const fs::path a = dir.write(L"a.md", old_text);
  CHECK(CreateHardLinkW((dir.path() / L"b.md").c_str(), a.c_str(), nullptr) != 0);
  // Ended once the file has begun to change and before the copy is gone.
  std::optional<fs::path> found;
  for (int attempt = 0; attempt < 20 && !found; ++attempt) {
    // Terminated as soon as the first 4 KiB differ from the old text, that is, once the in-place
    // write has begun.
    save_ended_when(a, 8 << 20, 'N', [&] { return head(a) != old_text.substr(0, 4096); });
    found = interrupted_save_copy(dir.path() / L"b.md");
    // When no copy was left, a.md gets the old text back before the next try.
    if (!found) dir.write(L"a.md", old_text);
  }
  CHECK(found.has_value());
  const fs::path copy = dir.path() / L"a.md.ondrel-backup";
  if (found) CHECK_EQ(found->filename(), copy.filename(), "the copy found");
  CHECK(contents(a) != old_text);
  // A later save elsewhere leaves the copy alone, unlike an abandoned temporary file.
  CHECK_EQ(error_text(write_file_replacing(dir.path() / L"other.md", "y")), std::string("<no error>"), "next save");
  CHECK(contents(copy) == old_text);
  DeleteFileW(copy.c_str());
  // Once the copy is deleted, the lookup finds nothing for a.
  CHECK(!interrupted_save_copy(a).has_value());
}

void write_refuses_devices_and_pipes() {
  // The process id in the pipe name keeps it apart from other test runs.
  const std::wstring pipe_name = L"\\\\.\\pipe\\ondrel-test-" + std::to_wstring(GetCurrentProcessId());
  // The pipe exists while the saves are tried, so they meet a live pipe rather than an unknown
  // name.
  HANDLE server = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 4096, 4096, 0, nullptr);
  CHECK(server != INVALID_HANDLE_VALUE);
  // Windows names no such target as an existing file, so either is refused
  // with the system's answer, and no file takes its place.
  for (const fs::path& target : {fs::path(L"NUL"), fs::path(pipe_name)}) {
    CHECK(write_file_replacing(target, "new").has_value());
  }
  // The server handle is still a pipe, so the refused save put no file in its place.
  CHECK(GetFileType(server) == FILE_TYPE_PIPE);
  CloseHandle(server);
  HANDLE device =
      CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  // NUL still opens as a character device afterwards.
  CHECK(device != INVALID_HANDLE_VALUE && GetFileType(device) == FILE_TYPE_CHAR);
  if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
}

void write_keeps_access_list() {
  TempDir dir;
  const fs::path file = dir.write(L"doc.md", "old");
  // The owner and the system may do anything, nobody else anything at all:
  // unlike a new file, which everyone may read.
  const std::wstring sddl = L"D:P(A;;FA;;;SY)(A;;FA;;;" + owner_text(file) + L")";
  PSECURITY_DESCRIPTOR wanted = nullptr;
  CHECK(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &wanted, nullptr) != 0);
  CHECK(SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, wanted) != 0);
  LocalFree(wanted);
  const std::wstring before = access_list_text(file);
  // A fresh file's list must differ; otherwise the final check could pass even if a replace took
  // the folder's default list.
  CHECK(before != access_list_text(dir.write(L"fresh.md", "")));

  CHECK_EQ(error_text(write_file_replacing(file, "new")), std::string("<no error>"), "write");
  CHECK_EQ(contents(file), std::string("new"), "write");
  // The list is the same after the save, whether the save wrote in place or replaced the file.
  CHECK_EQ(access_list_text(file), before, "access list");
}

// The test script makes C:\ondrel-locked unwritable for the user (as a Unix
// folder without write permission) and leaves doc.md in it writable.
void write_in_place_when_folder_forbids_new_files() {
  const fs::path folder = L"C:\\ondrel-locked";
  const fs::path file = folder / L"doc.md";
  CHECK(contents(file) == "old contents");
  // A probe file: if it can be created, the folder does not forbid new files and the case has
  // nothing to test.
  HANDLE probe = CreateFileW((folder / L"probe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    DeleteFileW((folder / L"probe").c_str());
    std::printf("  skipped: this user may create files in %s (root without dropped capabilities)\n",
                quoted(folder).c_str());
    return;
  }
  const std::size_t id = file_id(file);
  CHECK_EQ(error_text(write_file_replacing(file, "new")), std::string("<no error>"), "write");
  CHECK_EQ(contents(file), std::string("new"), "write");
  // With no way to create a temporary file, the save writes in place, so the file index stays the
  // same.
  CHECK_EQ(file_id(file), id, "written in place");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  // No temporary file and no copy are left in the folder.
  CHECK_EQ(entries, std::size_t{1}, "nothing else in the folder");
}

void non_ascii_paths() {
  TempDir dir;
  // Two nested non-ASCII folders that create_folders must make in one call.
  const fs::path folder = dir.path() / L"\u6587\u6863 \u00E9" / L"\u5B50";
  CHECK_EQ(error_text(create_folders(folder)), std::string("<no error>"), "create folders");
  CHECK(fs::is_directory(folder));
  // Calling it again on an existing folder is no error.
  CHECK_EQ(error_text(create_folders(folder)), std::string("<no error>"), "existing folder");

  const fs::path file = folder / L"\u6587\u6863 \u00E9.md";
  const std::string text = "# \xE6\xA0\x87\xE9\xA2\x98\n";
  CHECK_EQ(error_text(write_file_replacing(file, text)), std::string("<no error>"), "write");
  CHECK_EQ(error_text(write_file_replacing(file, text + "more")), std::string("<no error>"), "replace");
  Result<std::string> read = read_text_file(file);
  CHECK(read.ok());
  if (read) CHECK_EQ(read.value(), text + "more", "read");

  // The names on disk are exactly the UTF-16 ones.
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
  CHECK_EQ(names.size(), std::size_t{1}, "files in the folder");
  if (names.size() == 1) CHECK_EQ(names[0], std::wstring(L"\u6587\u6863 \u00E9.md"), "file name");
  // Compares the tail of the Unix path with the UTF-8 form of the file name, so the name is stored
  // as UTF-8 below the Windows layer.
  CHECK_EQ(unix_path(file).substr(unix_path(file).size() - std::string("\xE6\x96\x87\xE6\xA1\xA3 \xC3\xA9.md").size()),
           std::string("\xE6\x96\x87\xE6\xA1\xA3 \xC3\xA9.md"), "name below Wine");
}

void create_folders_errors() {
  TempDir dir;
  const fs::path file = dir.write(L"file.md", "x");
  // A path below a file and the file's own path are both errors. An empty path gives no error.
  CHECK(create_folders(file / L"below").has_value());
  CHECK(create_folders(file).has_value());
  CHECK(!create_folders(fs::path()).has_value());
}

// A case is a name and a function. Failure is read from g_failed_checks, not returned.
struct Case {
  const char* name;
  void (*run)();
};

// Run in this order. registry_preference and hooks_replace_and_restore both delete the theme key
// before they rely on it.
const Case kCases[] = {
    {"utf16_conversion", utf16_conversion},
    {"system_error_texts", system_error_texts},
    {"dialog_filter_and_name", dialog_filter_and_name},
    {"registry_preference", registry_preference},
    {"per_user_folders", per_user_folders},
    {"hooks_replace_and_restore", hooks_replace_and_restore},
    {"read_text_and_bytes", read_text_and_bytes},
    {"write_creates_and_replaces", write_creates_and_replaces},
    {"write_refuses_read_only_target", write_refuses_read_only_target},
    {"write_failure_keeps_old_contents", write_failure_keeps_old_contents},
    {"write_hard_linked_file_in_place", write_hard_linked_file_in_place},
    {"write_in_place_grows_and_shrinks", write_in_place_grows_and_shrinks},
    {"interrupted_saves", interrupted_saves},
    {"write_refuses_devices_and_pipes", write_refuses_devices_and_pipes},
    {"write_keeps_access_list", write_keeps_access_list},
    {"write_in_place_when_folder_forbids_new_files", write_in_place_when_folder_forbids_new_files},
    {"non_ascii_paths", non_ascii_paths},
    {"create_folders_errors", create_folders_errors},
};

// Needs the file size limit the test script sets for it alone.
const Case kLimitedCase = {"write_in_place_that_does_not_fit_keeps_the_old_file",
                           write_in_place_that_does_not_fit_keeps_the_old_file};

}  // namespace

// No argument: every case; the name of kLimitedCase: that case only.
int main(int argc, char** argv) {
  // A save of its own for interrupted_saves, which ends it part-way.
  if (argc == 5 && std::string(argv[1]) == "save") {
    int count = 0;
    // The path comes from the wide command line, so characters outside the narrow code page
    // survive. Size and fill are read from the narrow argv.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::size_t size = std::stoull(argv[3]);
    // Exits 0 only when the wide parse gave five arguments and the save returned no error.
    return count == 5 && !write_file_replacing(fs::path(wide[2]), std::string(size, argv[4][0])) ? 0 : 1;
  }
  // Only a first argument naming kLimitedCase runs that case alone. Any other argument runs every
  // case in kCases, which never includes it.
  const bool limited = argc > 1 && std::string(argv[1]) == kLimitedCase.name;
  const std::vector<Case> cases =
      limited ? std::vector<Case>{kLimitedCase} : std::vector<Case>(std::begin(kCases), std::end(kCases));
  int failed_cases = 0;
  for (const Case& c : cases) {
    const int before = g_failed_checks;
    c.run();
    const bool ok = g_failed_checks == before;
    if (!ok) ++failed_cases;
    // Each case prints ok or FAIL after its own failed checks have been printed.
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", c.name);
  }
  std::printf("%d of %zu cases failed\n", failed_cases, cases.size());
  std::fflush(stdout);
  // Exits 1 when any case failed and 0 when none did.
  return failed_cases == 0 ? 0 : 1;
}
