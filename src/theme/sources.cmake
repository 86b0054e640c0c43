# theme: palettes and the font table; core logic on the model, never the toolkit.
list(APPEND ONDREL_CORE_SOURCES
  src/theme/cjk_fonts.cpp
  src/theme/color_blend.cpp
  src/theme/palette.cpp
)
