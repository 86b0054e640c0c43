#pragma once
// What each system's source answers when no test hook stands in for it;
// platform_common.cpp puts the hooks in front of these.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace ondrel::platform {

std::optional<fs::path> system_settings_folder();
std::optional<fs::path> system_state_folder();
bool system_dark_preference();
std::optional<fs::path> system_open_file_dialog(const FileFilter& filter);
std::optional<fs::path> system_save_file_dialog(const FileFilter& filter, std::string_view default_name);
std::optional<fs::path> system_choose_folder_dialog();
void system_open_url(const std::string& url);

// What reading or writing a pipe, a device or anything else that is no
// whole file answers.
inline IoError not_a_regular_file() { return IoError{"not a regular file"}; }

// The temporary files a save writes beside its target are named this
// prefix followed by digits.
inline constexpr std::string_view kSaveTempPrefix = ".ondrel-save-";
// A file name of that form, left behind by a save that never finished when
// no save holds it any more.
bool is_save_temp_name(std::string_view name);

}  // namespace ondrel::platform
