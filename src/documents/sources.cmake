# Core sources never include the toolkit; UI sources form the toolkit layer;
# app sources draw the program with it.
list(APPEND ONDREL_CORE_SOURCES)
list(APPEND ONDREL_UI_SOURCES)
list(APPEND ONDREL_APP_SOURCES
  src/documents/file_panel.cpp
  src/documents/format_toolbar.cpp
  src/documents/outline_panel.cpp
  src/documents/preview_panel.cpp
)
