#pragma once
// Linux: the file dialogs run in a process of their own (file_chooser_main.cpp),
// so the program never loads GTK. These are the parts the dialogs are made of;
// a test can run any program in the chooser's place.
#include <cstdint>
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
                                                std::uint64_t parent, const FileFilter* filter);

// How long a chooser may go without a sign of life (its beats, its answer)
// before it counts as stopped: far longer than any start or pause of a
// chooser that runs.
inline constexpr double kChooserSilence = 20.0;

// Runs `program` with `arguments` (no shell, no search of PATH, nothing of
// this process open in it but its standard error and the beat descriptor),
// waits until it ends, and gives the path it answered, or none when it was
// cancelled. Fails with a text when it could not be started, could not show
// its dialog, ended any other way (a crash, killed), answered anything but
// one absolute path ended by a NUL, or stayed silent for `silence` seconds
// (it is then killed). While it waits, the `owner`'s window keeps answering.
DialogAnswer run_file_chooser(const fs::path& program, const std::vector<std::string>& arguments,
                              double silence = kChooserSilence, const DialogOwner* owner = nullptr);

}  // namespace ondrel::platform
