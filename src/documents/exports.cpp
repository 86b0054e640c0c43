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
    app.status = StatusMessage{done, display_name(path)};
  }
}

// Where the export goes, or none when the dialog was cancelled or failed
// (the status says so).
std::optional<std::filesystem::path> export_target(App& app, const platform::FileFilter& filter,
                                                   std::string_view default_name) {
  platform::DialogAnswer answer = platform::save_file_dialog(filter, default_name);
  if (answer) return std::move(answer.value());
  app.status = StatusMessage{StatusMessage::ExportFailed, answer.error().text};
  return std::nullopt;
}

}  // namespace

void export_html(App& app) {
  const auto path = export_target(app, {"HTML", {"html", "htm"}}, "document.html");
  if (!path) return;
  write_export(app, *path, build_export_page(app.document.text(), app.settings.language), StatusMessage::ExportedHtml);
}

void export_markdown(App& app) {
  const auto path = export_target(app, markdown_filter(), "document.md");
  if (!path) return;
  write_export(app, *path, app.document.text(), StatusMessage::Exported);
}

}  // namespace ondrel
