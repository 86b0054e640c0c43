# labels: the interface texts; core logic on the model, never the toolkit.
list(APPEND ONDREL_CORE_SOURCES
  src/labels/fill_template.cpp
  src/labels/labels.cpp
  src/labels/status_text.cpp
)
