# app: program start, the frame update, top bar, status line and close handling; composes every layer below.
list(APPEND ONDREL_APP_SOURCES
  src/app/close_handling.cpp
  src/app/frame_update.cpp
  src/app/markdown_step.cpp
  src/app/ondrel_app.cpp
  src/app/status_line.cpp
  src/app/top_bar.cpp
)
