list(APPEND ONDREL_UI_SOURCES
  src/ui/context.cpp
  src/ui/fonts.cpp
  src/ui/grid.cpp
  src/ui/layout.cpp
  src/ui/memory.cpp
  src/ui/panels.cpp
  src/ui/scroll_area.cpp
  src/ui/shell.cpp
  src/ui/slider.cpp
  src/ui/store.cpp
)
