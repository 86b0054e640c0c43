# platform: everything that knows the operating system; includes only text/.
# The build picks the source of the system it builds for, beside the one all
# systems share; the Windows layer is cross-built and tested on its own
# (scripts/test-windows.sh).
list(APPEND ONDREL_PLATFORM_SOURCES src/platform/platform_common.cpp src/platform/platform_linux.cpp)
