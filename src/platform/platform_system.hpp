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
bool system_system_prefers_dark();
std::optional<fs::path> system_open_file_dialog(const FileFilter& filter);
std::optional<fs::path> system_save_file_dialog(const FileFilter& filter, std::string_view default_name);
std::optional<fs::path> system_choose_folder_dialog();
void system_open_url(const std::string& url);

}  // namespace ondrel::platform
