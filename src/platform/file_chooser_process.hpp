#pragma once
// Linux: the file dialogs run in a process of their own (file_chooser_main.cpp),
// so the program never loads GTK. These are the parts the dialogs are made of;
// a test can run any program in the chooser's place.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace ondrel::platform {

// The chooser program beside the running one, or none when the running
// program's own path cannot be read.
std::optional<fs::path> file_chooser_program();

// The chooser's arguments (argv[1] on) for a dialog; see file_chooser_protocol.hpp.
std::vector<std::string> file_chooser_arguments(std::string_view action, std::string_view title,
                                                std::string_view accept, std::string_view default_name,
                                                const FileFilter* filter);

// Runs `program` with `arguments` (no shell, no search of PATH, nothing of
// this process open in it but its standard error), waits until it ends, and
// gives the path it answered. None when it could not be started, ended with
// any status but "chosen", was killed, or answered anything but one
// absolute path ended by a NUL.
std::optional<fs::path> run_file_chooser(const fs::path& program, const std::vector<std::string>& arguments);

}  // namespace ondrel::platform
