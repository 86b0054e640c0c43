# text: UTF-8 helpers; includes nothing of the program.
list(APPEND ONDREL_PLATFORM_SOURCES
  src/text/changed_middle.cpp
  src/text/line_endings.cpp
  src/text/utf8.cpp
)
