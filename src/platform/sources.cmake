# platform: everything that knows the operating system; includes only text/.
# The build picks the source of the system it builds for, beside the one all
# systems share; the Windows layer is cross-built and tested on its own
# (scripts/test-windows.sh).
# The file chooser's and the SVG rasteriser's own programs
# (file_chooser_main.cpp, svg_rasteriser_main.cpp, svg_drawing.cpp, with
# helper_io.cpp in both) are built
# on their own beside the program (CMakeLists.txt).
list(APPEND ONDREL_PLATFORM_SOURCES src/platform/platform_common.cpp src/platform/save_notes.cpp
  src/platform/platform_linux.cpp src/platform/file_chooser_process.cpp src/platform/helper_process.cpp)
