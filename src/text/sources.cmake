list(APPEND ONDREL_CORE_SOURCES src/text/utf8.cpp)
