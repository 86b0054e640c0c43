# settings: the settings file; core logic on the model, never the toolkit.
list(APPEND ONDREL_CORE_SOURCES
  src/settings/settings_file.cpp
  src/settings/settings_reader.cpp
)
