list(APPEND ONDREL_UI_SOURCES
  src/ui/context.cpp
)
