// What the platform layer does the same on every system.
#include <atomic>

#include "text/utf8.hpp"
#include "platform/platform.hpp"
#include "platform/platform_system.hpp"

namespace ondrel::platform {

namespace {

// The mutable globals of the platform layer: the test seam, and the window
// the dialogs belong to.
std::atomic<const Hooks*> g_hooks{nullptr};
std::atomic<const DialogOwner*> g_dialog_owner{nullptr};

}  // namespace

void set_hooks(const Hooks* hooks) { g_hooks.store(hooks, std::memory_order_release); }

const Hooks* current_hooks() { return g_hooks.load(std::memory_order_acquire); }

void set_dialog_owner(const DialogOwner* owner) { g_dialog_owner.store(owner, std::memory_order_release); }

const DialogOwner* dialog_owner() { return g_dialog_owner.load(std::memory_order_acquire); }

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

DialogAnswer open_file_dialog(const FileFilter& filter) {
  if (const Hooks* h = current_hooks(); h && h->open_file_dialog) return h->open_file_dialog(filter);
  return system_open_file_dialog(filter);
}

DialogAnswer save_file_dialog(const FileFilter& filter, std::string_view default_name) {
  if (const Hooks* h = current_hooks(); h && h->save_file_dialog) return h->save_file_dialog(filter, default_name);
  return system_save_file_dialog(filter, default_name);
}

DialogAnswer choose_folder_dialog() {
  if (const Hooks* h = current_hooks(); h && h->choose_folder_dialog) return h->choose_folder_dialog();
  return system_choose_folder_dialog();
}

void open_url(const std::string& url) {
  if (const Hooks* h = current_hooks(); h && h->open_url) return h->open_url(url);
  return system_open_url(url);
}

Result<std::string> read_text_file(const fs::path& path) {
  Result<std::string> bytes = read_binary_file(path);
  if (bytes && !utf8::is_valid(bytes.value())) return IoError{"stream did not contain valid UTF-8"};
  return bytes;
}

}  // namespace ondrel::platform
