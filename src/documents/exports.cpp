/*
 * Runs the two exports. Each one asks for a target through the save dialog and builds its bytes: a
 * rendered HTML page, or the document text unchanged. It writes them through write_document_file,
 * and the status shows the file name or the error text.
 */
#include "documents/exports.hpp"

#include <string_view>

#include "platform/platform.hpp"
#include "documents/display_name.hpp"
#include "documents/document_files.hpp"
#include "documents/export_page.hpp"

namespace ondrel {

namespace {

void write_export(App& app, const std::filesystem::path& path, std::string_view bytes, StatusMessage::Kind done) {
  if (const auto error = write_document_file(path, bytes)) {
    app.status = StatusMessage{StatusMessage::ExportFailed, error->text};
  } else {
    // On success the status names the file alone, through display_name, not its full path.
    app.status = StatusMessage{done, display_name(path)};
  }
}

}  // namespace

void export_html(App& app) {
  const auto path = platform::save_file_dialog({"HTML", {"html", "htm"}}, "document.html");
  if (!path) return;
  write_export(app, *path, build_export_page(app.document.text(), app.settings.language), StatusMessage::ExportedHtml);
}

void export_markdown(App& app) {
  const auto path = platform::save_file_dialog(markdown_filter(), "document.md");
  if (!path) return;
  write_export(app, *path, app.document.text(), StatusMessage::Exported);
}

}  // namespace ondrel
