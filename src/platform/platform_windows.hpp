#pragma once
// Pieces of the Windows platform layer that its own tests reach directly.
// Nothing outside src/platform includes this.
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace ondrel::platform::windows {

// UTF-8 to UTF-16 for the wide API; an invalid sequence becomes U+FFFD.
std::wstring widen(std::string_view text);
// UTF-16 from the API to UTF-8; a lone surrogate becomes U+FFFD.
std::string narrow(std::wstring_view text);

// The system's one-line text for a Win32 error code, without the line break
// FormatMessageW ends it with.
std::string system_error_text(unsigned long code);

// What the common item dialogs are given: one filter ("Markdown" with
// "*.md;*.markdown;*.txt") and the suggested file name.
struct DialogSetup {
  std::wstring filter_name;
  std::wstring filter_patterns;  // empty: no filter is set
  std::wstring file_name;    // empty: none is suggested
};

DialogSetup dialog_setup(const FileFilter* filter, std::string_view default_name);

}  // namespace ondrel::platform::windows
