// What the platform layer does the same on every system.
#include <atomic>

#include "platform/platform.hpp"
#include "text/utf8.hpp"

namespace ondrel::platform {

namespace {

// The one mutable global of the platform layer: the test seam.
std::atomic<const Hooks*> g_hooks{nullptr};

}  // namespace

void set_hooks(const Hooks* hooks) { g_hooks.store(hooks, std::memory_order_release); }

const Hooks* current_hooks() { return g_hooks.load(std::memory_order_acquire); }

Result<std::string> read_text_file(const fs::path& path) {
  Result<std::string> bytes = read_binary_file(path);
  if (bytes && !utf8::is_valid(bytes.value())) return IoError{"stream did not contain valid UTF-8"};
  return bytes;
}

}  // namespace ondrel::platform
