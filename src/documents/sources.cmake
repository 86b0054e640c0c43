# Core sources never include the toolkit; UI sources form the toolkit layer;
# app sources draw the program with it.
list(APPEND ONDREL_CORE_SOURCES
  src/documents/block_hash.cpp
  src/documents/display_name.cpp
  src/documents/document_commands.cpp
  src/documents/document_files.cpp
  src/documents/editing.cpp
  src/documents/folder_scan.cpp
  src/documents/links.cpp
  src/documents/markdown_parser.cpp
  src/documents/outline_builder.cpp
  src/documents/picture_source.cpp
  src/documents/preview_builder.cpp
  src/documents/preview_metrics.cpp
)
list(APPEND ONDREL_UI_SOURCES)
list(APPEND ONDREL_APP_SOURCES
  src/documents/file_panel.cpp
  src/documents/format_toolbar.cpp
  src/documents/outline_panel.cpp
  src/documents/panel_header.cpp
  src/documents/preview_blocks.cpp
  src/documents/preview_panel.cpp
  src/documents/preview_spans.cpp
)
