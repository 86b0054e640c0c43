#pragma once
// Replaces the operating system's answers (folders, dark preference, dialogs)
// for one test and gives them back when it ends.
#include <utility>

#include "platform/platform.hpp"

namespace ondrel::test {

class ScopedHooks {
 public:
  explicit ScopedHooks(platform::Hooks hooks) : hooks_(std::move(hooks)) { platform::set_hooks(&hooks_); }
  ~ScopedHooks() { platform::set_hooks(nullptr); }
  ScopedHooks(const ScopedHooks&) = delete;
  ScopedHooks& operator=(const ScopedHooks&) = delete;

 private:
  platform::Hooks hooks_;
};

}  // namespace ondrel::test
