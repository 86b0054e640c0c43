#include "documents/outline_builder.hpp"

#include <string>

#include "text/utf8.hpp"
#include "documents/markdown_parser.hpp"

namespace ondrel {

// No extensions here: strikethrough markup stays in a title as typed. Only
// text nodes count, so inline code, breaks and inline HTML add nothing; the
// two lines of a setext heading therefore join without a space.
OutlineParse parse_outline(std::string_view document) {
  const markdown::MarkdownDocument parsed(document, markdown::Syntax::CommonMark);
  markdown::MarkdownEvents events(parsed);
  std::vector<OutlineEntry> entries;
  markdown::TopLevelBooks books;
  std::string title;
  unsigned level = 1;
  bool in_heading = false;
  while (const auto event = events.next()) {
    if (event->enter) books.enter(event->node, entries.size());
    const markdown::NodeKind kind = event->node.kind();
    if (kind == markdown::NodeKind::Heading) {
      if (event->enter) {
        level = event->node.heading_level();
        title.clear();
        in_heading = true;
      } else if (in_heading) {
        entries.push_back(OutlineEntry{level, utf8::trim_white_space(title)});
        in_heading = false;
      }
    } else if (kind == markdown::NodeKind::Text && in_heading) {
      title += event->node.literal();
    }
  }
  OutlineParse out;
  out.top_level = books.finish(entries.size());
  out.entries = std::move(entries);
  out.entries.shrink_to_fit();  // kept as long as the document is open
  return out;
}

std::vector<OutlineEntry> build_outline(std::string_view document) { return parse_outline(document).entries; }

}  // namespace ondrel
