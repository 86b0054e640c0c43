list(APPEND ONDREL_CORE_SOURCES
  src/app/app.cpp
)
list(APPEND ONDREL_APP_SOURCES
  src/app/frame_update.cpp
)
