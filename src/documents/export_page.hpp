#pragma once
// The standalone HTML page of the HTML export.
#include <string>
#include <string_view>

#include "model/app.hpp"

namespace ondrel {

// The style sheet embedded in every exported page, the same in both languages
// and themes: 530 bytes, seven lines, no final line feed.
extern const std::string_view export_style_sheet;

// The document rendered as CommonMark with tables (within the table limit),
// strikethrough and task lists; raw HTML in the document passes unchanged.
std::string render_document_html(std::string_view document);

// The whole page, UTF-8, no byte-order mark, no final line feed; the page's
// language is the interface language, not the document's.
std::string build_export_page(std::string_view document, Language language);

}  // namespace ondrel
