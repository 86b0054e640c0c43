# panels: one file per panel or window part; on the widget kit and the core, never app/.
list(APPEND ONDREL_APP_SOURCES
  src/panels/cjk_font_chooser.cpp
  src/panels/editor_column.cpp
  src/panels/editor_geometry.cpp
  src/panels/file_panel.cpp
  src/panels/format_toolbar.cpp
  src/panels/outline_panel.cpp
  src/panels/panel_header.cpp
  src/panels/preview_blocks.cpp
  src/panels/preview_panel.cpp
  src/panels/preview_spans.cpp
  src/panels/settings_page.cpp
  src/panels/settings_window.cpp
)
