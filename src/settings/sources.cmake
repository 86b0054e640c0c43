# Core sources never include the toolkit; UI sources form the toolkit layer;
# app sources draw the program with it.
list(APPEND ONDREL_CORE_SOURCES
  src/settings/settings_file.cpp
  src/settings/settings_reader.cpp
)
list(APPEND ONDREL_UI_SOURCES)
list(APPEND ONDREL_APP_SOURCES
  src/settings/cjk_font_chooser.cpp
  src/settings/persist.cpp
  src/settings/settings_page.cpp
  src/settings/settings_window.cpp
)
