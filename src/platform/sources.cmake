# The build picks the source of the system it builds for.
if(WIN32)
  list(APPEND ONDREL_CORE_SOURCES src/platform/platform_windows.cpp)
else()
  list(APPEND ONDREL_CORE_SOURCES src/platform/platform_linux.cpp)
endif()
