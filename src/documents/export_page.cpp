/*
 * Turns Markdown into a standalone HTML page. The document is parsed with the GFM extensions
 * chosen for it and rendered with raw HTML left in. The result is then wrapped in fixed markup
 * holding the embedded style sheet and a lang attribute taken from the interface language.
 */
#include "documents/export_page.hpp"

#include <cmark-gfm.h>

#include "documents/markdown_parser.hpp"
#include "documents/table_limit.hpp"

namespace ondrel {

const std::string_view export_style_sheet =
    "body{font-family:'HarmonyOS Sans SC','HarmonyOS Sans',-apple-system,Segoe UI,sans-serif;max-width:780px;"
    "margin:32px auto;line-height:1.7;padding:0 16px;color:#14171a}\n"
    "h1,h2,h3{border-bottom:1px solid #eee;padding-bottom:.3em}\n"
    "pre{background:#f6f8fa;border-radius:6px;padding:12px;overflow:auto}\n"
    "code{background:#f0f0f0;padding:2px 4px;border-radius:4px}\n"
    "blockquote{border-left:4px solid #ddd;margin:0;padding-left:16px;color:#535b66}\n"
    "img{max-width:100%}\n"
    "table{border-collapse:collapse}td,th{border:1px solid #ddd;padding:6px 10px}";

std::string render_document_html(std::string_view document) {
  // CMARK_OPT_UNSAFE goes to both parsing and rendering; without it, cmark would drop raw HTML and
  // some link targets from the output.
  const markdown::MarkdownDocument parsed(document, gfm_syntax_for(document), CMARK_OPT_UNSAFE);
  return parsed.render_html(CMARK_OPT_UNSAFE);
}

std::string build_export_page(std::string_view document, Language language) {
  const std::string body = render_document_html(document);
  std::string page;
  // The extra 256 bytes leave room for the fixed markup around the body, so the page rarely needs
  // to regrow.
  page.reserve(body.size() + export_style_sheet.size() + 256);
  page += "<!doctype html><html lang=\"";
  page += language == Language::Chinese ? "zh" : "en";
  page += "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\"><title>";
  page += "Ondrel";
  page += "</title><style>";
  page += export_style_sheet;
  page += "</style></head><body>\n";
  page += body;
  page += "\n</body></html>";
  return page;
}

}  // namespace ondrel
