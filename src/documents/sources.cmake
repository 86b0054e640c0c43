# documents: document commands, editing, parsing, preview and outline models, exports; core logic on the model, never the toolkit.
list(APPEND ONDREL_CORE_SOURCES
  src/documents/block_hash.cpp
  src/documents/display_name.cpp
  src/documents/document_commands.cpp
  src/documents/document_files.cpp
  src/documents/editing.cpp
  src/documents/export_page.cpp
  src/documents/exports.cpp
  src/documents/folder_scan.cpp
  src/documents/folder_scanner.cpp
  src/documents/incremental_markdown.cpp
  src/documents/initial_app.cpp
  src/documents/links.cpp
  src/documents/markdown_worker.cpp
  src/documents/markdown_parser.cpp
  src/documents/parse_arena.cpp
  src/documents/outline_builder.cpp
  src/documents/picture_source.cpp
  src/documents/preview_builder.cpp
  src/documents/preview_metrics.cpp
  src/documents/table_limit.cpp
  src/documents/text_edits.cpp
  src/documents/word_count.cpp
)
