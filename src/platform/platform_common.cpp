// What the platform layer does the same on every system.
#include <algorithm>
#include <atomic>

#include "text/utf8.hpp"
#include "platform/platform.hpp"
#include "platform/platform_system.hpp"

namespace ondrel::platform {

namespace {

// The one mutable global of the platform layer: the test seam.
std::atomic<const Hooks*> g_hooks{nullptr};

}  // namespace

// The release store pairs with the acquire load in current_hooks, so a thread that sees the new
// pointer also sees the hook functions set before it was installed.
void set_hooks(const Hooks* hooks) { g_hooks.store(hooks, std::memory_order_release); }

const Hooks* current_hooks() { return g_hooks.load(std::memory_order_acquire); }

// Each call below asks the installed hooks first. A Hooks whose member for this call is empty
// still falls through to the system's answer, so a test may replace only some parts.
std::optional<fs::path> settings_folder() {
  if (const Hooks* h = current_hooks(); h && h->settings_folder) return h->settings_folder();
  return system_settings_folder();
}

std::optional<fs::path> state_folder() {
  if (const Hooks* h = current_hooks(); h && h->state_folder) return h->state_folder();
  return system_state_folder();
}

bool system_prefers_dark() {
  if (const Hooks* h = current_hooks(); h && h->system_prefers_dark) return h->system_prefers_dark();
  return system_dark_preference();
}

std::optional<fs::path> open_file_dialog(const FileFilter& filter) {
  if (const Hooks* h = current_hooks(); h && h->open_file_dialog) return h->open_file_dialog(filter);
  return system_open_file_dialog(filter);
}

std::optional<fs::path> save_file_dialog(const FileFilter& filter, std::string_view default_name) {
  if (const Hooks* h = current_hooks(); h && h->save_file_dialog) return h->save_file_dialog(filter, default_name);
  return system_save_file_dialog(filter, default_name);
}

std::optional<fs::path> choose_folder_dialog() {
  if (const Hooks* h = current_hooks(); h && h->choose_folder_dialog) return h->choose_folder_dialog();
  return system_choose_folder_dialog();
}

void open_url(const std::string& url) {
  if (const Hooks* h = current_hooks(); h && h->open_url) return h->open_url(url);
  return system_open_url(url);
}

// A name counts only when the prefix is followed by one to nine ASCII digits and nothing else: the
// prefix plus "42" passes, while the bare prefix or the prefix plus "12a" does not.
bool is_save_temp_name(std::string_view name) {
  if (!name.starts_with(kSaveTempPrefix)) return false;
  const std::string_view digits = name.substr(kSaveTempPrefix.size());
  return !digits.empty() && digits.size() <= 9 &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A read failure passes through with its own error. Only bytes that were read are checked, and
// valid text is returned unchanged.
Result<std::string> read_text_file(const fs::path& path) {
  Result<std::string> bytes = read_binary_file(path);
  if (bytes && !utf8::is_valid(bytes.value())) return IoError{"stream did not contain valid UTF-8"};
  return bytes;
}

}  // namespace ondrel::platform
