# model: the records of the application state; includes nothing of the program.
list(APPEND ONDREL_CORE_SOURCES
  src/model/document.cpp
)
