list(APPEND ONDREL_CORE_SOURCES
  src/app/app.cpp
  src/app/export_page.cpp
  src/app/exports.cpp
  src/app/word_count.cpp
)
list(APPEND ONDREL_APP_SOURCES
  src/app/frame_update.cpp
)
