# platform: everything that knows the operating system; includes only text/.
# The build picks the source of the system it builds for, beside the one all
# systems share; the Windows layer is cross-built and tested on its own
# (scripts/test-windows.sh).
# The file chooser's own program (file_chooser_main.cpp) is built on its own
# beside the program (CMakeLists.txt).
list(APPEND ONDREL_PLATFORM_SOURCES src/platform/platform_common.cpp src/platform/save_notes.cpp src/platform/platform_linux.cpp
  src/platform/file_chooser_process.cpp)
