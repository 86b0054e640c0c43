list(APPEND ONDREL_CORE_SOURCES
  src/app/app.cpp
  src/app/status_text.cpp
  src/app/editor_geometry.cpp
  src/app/export_page.cpp
  src/app/exports.cpp
  src/app/fill_template.cpp
  src/app/word_count.cpp
)
list(APPEND ONDREL_APP_SOURCES
  src/app/close_handling.cpp
  src/app/editor_column.cpp
  src/app/frame_update.cpp
  src/app/icons.cpp
  src/app/ondrel_app.cpp
  src/app/status_line.cpp
  src/app/top_bar.cpp
  src/app/widgets.cpp
)
