# widgets: the widget kit the panels draw with (shared widgets, icons, style, fonts, theme widgets); on the toolkit layer and the core, never a panel or app/.
list(APPEND ONDREL_WIDGETS_SOURCES
  src/widgets/program_fonts.cpp
  src/widgets/icons.cpp
  src/widgets/persist.cpp
  src/widgets/theme_style.cpp
  src/widgets/theme_widgets.cpp
  src/widgets/widgets.cpp
)
