#pragma once
// What the program and its file chooser process (file_chooser_main.cpp) agree
// on. The chooser gets its whole task as arguments:
//
//   ondrel-file-chooser ACTION TITLE ACCEPT DEFAULT_NAME PARENT [FILTER_NAME EXTENSION...]
//
// ACTION is one of the words below, ACCEPT the accept button's label with its
// mnemonic, DEFAULT_NAME the name a save starts with (ignored otherwise),
// PARENT the program's X window in decimal, which the dialog stays above (0
// for none), and the filter, when given, has a name and extensions without
// dots. A chosen path comes back on standard output as its bytes followed by
// one NUL, so any byte but NUL (a name that is not UTF-8, a newline) passes
// unchanged; the exit status says what happened. While it runs, the chooser
// writes a byte to descriptor 3 every kBeatSeconds, so the program can tell
// a dialog the user takes time over from one that no longer runs.
#include <string_view>

namespace ondrel::platform::chooser {

inline constexpr std::string_view kProgramName = "ondrel-file-chooser";

inline constexpr std::string_view kOpen = "open";
inline constexpr std::string_view kSave = "save";
inline constexpr std::string_view kFolder = "folder";

inline constexpr int kParentArgument = 5;
// The index of FILTER_NAME in argv; fewer arguments mean no filter.
inline constexpr int kFilterArgument = 6;

inline constexpr int kBeatDescriptor = 3;
inline constexpr unsigned kBeatSeconds = 1;

inline constexpr int kChosen = 0;
inline constexpr int kCancelled = 1;
// No display, GTK refused to start, or the answer could not be written.
inline constexpr int kCannotStart = 2;
inline constexpr int kBadArguments = 3;

}  // namespace ondrel::platform::chooser
