/*
 * Turns a status message into the text the status line shows: status_label maps each kind to its
 * entry number, and status_text reads that entry from the given language's table, filling the
 * label's "{}" with the message's own text for the kinds that carry one.
 */
#include "labels/status_text.hpp"

#include "labels/fill_template.hpp"

namespace ondrel {

// A switch rather than a table, so a new kind without its entry is a warning.
label::Id status_label(StatusMessage::Kind kind) {
  switch (kind) {
    case StatusMessage::Ready: return label::kStatusReady;
    case StatusMessage::NewDocument: return label::kStatusNewDocument;
    case StatusMessage::Opened: return label::kStatusOpened;
    case StatusMessage::SaveCopyFound: return label::kStatusSaveCopyFound;
    case StatusMessage::OpenFailed: return label::kStatusOpenFailed;
    case StatusMessage::Saved: return label::kStatusSaved;
    case StatusMessage::SaveFailed: return label::kStatusSaveFailed;
    case StatusMessage::LoadedFolder: return label::kStatusLoadedFolder;
    case StatusMessage::ExportedHtml: return label::kStatusExportedHtml;
    case StatusMessage::Exported: return label::kStatusExported;
    case StatusMessage::ExportFailed: return label::kStatusExportFailed;
    case StatusMessage::JumpTo: return label::kStatusJumpTo;
    // TablesTooLarge reads the plain entry kTablesTooLarge, not one named like the other status
    // entries.
    case StatusMessage::TablesTooLarge: return label::kTablesTooLarge;
  }
  return label::kStatusReady;  // a value outside the kinds
}

std::string status_text(const StatusMessage& status, const Labels& labels) {
  const std::string_view label = labels[status_label(status.kind)];
  // These three kinds carry no text, so their label is returned as it stands, with no template
  // fill.
  if (status.kind == StatusMessage::Ready || status.kind == StatusMessage::NewDocument ||
      status.kind == StatusMessage::TablesTooLarge) {
    return std::string(label);
  }
  // For example, an Opened status whose text holds a file's name gives the Opened label with its
  // "{}" replaced by that name.
  return fill_template(label, status.text);
}

}  // namespace ondrel
