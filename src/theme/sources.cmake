# Core sources never include the toolkit; UI sources form the toolkit layer;
# app sources draw the program with it.
list(APPEND ONDREL_CORE_SOURCES
  src/theme/palette.cpp
)
list(APPEND ONDREL_UI_SOURCES)
list(APPEND ONDREL_APP_SOURCES
  src/theme/fonts.cpp
  src/theme/style.cpp
)
