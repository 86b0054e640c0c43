#include "documents/preview_builder.hpp"

#include <optional>
#include <string>
#include <utility>

#include "documents/markdown_parser.hpp"
#include "documents/table_limit.hpp"

namespace ondrel {

namespace {

using markdown::NodeKind;

std::string joined_text(const Runs& spans) {
  std::string out;
  for (const Span& span : spans) out += span.text;
  return out;
}

// The builder keeps deliberately simple books: one open list slot, flags
// rather than counters for emphasis, one table at a time. The preview's
// simplifications (a nested list replaces its outer list, a picture lands
// before its container) follow from that and are intended.
struct PreviewBuilder {
  std::vector<Block> result;
  Runs spans;
  bool bold = false;
  bool italic = false;
  std::optional<std::string> link;
  bool in_image = false;
  std::string image_url;
  std::string image_title;
  std::string image_alt;
  // The list whose items are being gathered (with whether it is ordered).
  std::optional<bool> open_list;
  ListBlock::Gathering list_items;
  std::vector<std::vector<Block>> quote_stack;
  std::size_t quotes_beyond_limit = 0;
  bool open_table = false;
  TableBlock::Gathering table_cells;

  // The runs gathered so far, held in just the room they need (a model of a
  // long document is mostly runs); the gathering buffer stays for reuse.
  Runs take_spans() {
    Runs out = spans;
    spans.clear();
    return out;
  }

  template <class T>
  void push(T block) {
    auto& target = quote_stack.empty() ? result : quote_stack.back();
    target.push_back(Block{std::move(block)});
  }

  void enter(const markdown::Node& node);
  void exit(const markdown::Node& node);
  void enter_leaf(const markdown::Node& node);
  void text(std::string_view text);
};

void PreviewBuilder::enter(const markdown::Node& node) {
  switch (node.kind()) {
    case NodeKind::Paragraph:
      // A tight item's paragraph is the item's own text.
      if (!node.is_tight_paragraph()) spans.clear();
      break;
    case NodeKind::Heading:
    case NodeKind::Item:
    case NodeKind::TableCell: spans.clear(); break;
    case NodeKind::BlockQuote:
      if (quote_stack.size() < kMaxPreviewQuoteDepth) {
        quote_stack.emplace_back();
      } else {
        ++quotes_beyond_limit;
      }
      break;
    case NodeKind::List:
      list_items.clear();  // a nested list replaces its outer list
      open_list = node.is_ordered_list();
      break;
    case NodeKind::Table: open_table = true; break;
    case NodeKind::Emph: italic = true; break;
    case NodeKind::Strong: bold = true; break;
    case NodeKind::Link: link = std::string(node.url()); break;
    case NodeKind::Image:
      in_image = true;
      image_url = node.url();
      image_title = node.title();
      image_alt.clear();
      break;
    default: enter_leaf(node); break;
  }
}

// cmark reports leaves by their enter event alone; a code block's literal is
// its whole text, so it stands for the start, the text and the end at once.
void PreviewBuilder::enter_leaf(const markdown::Node& node) {
  switch (node.kind()) {
    case NodeKind::Text: text(node.literal()); break;
    case NodeKind::Code: spans.push_back(Span{node.literal(), std::nullopt, false, false, true}); break;
    case NodeKind::CodeBlock: push(Block::CodeBlock{node.literal()}); break;
    case NodeKind::ThematicBreak: push(Block::Rule{}); break;
    default: break;  // breaks, HTML, strikethrough, footnotes: nothing
  }
}

void PreviewBuilder::exit(const markdown::Node& node) {
  switch (node.kind()) {
    case NodeKind::Paragraph:
      if (!node.is_tight_paragraph()) push(Block::Paragraph{take_spans()});
      break;
    case NodeKind::Heading:
      push(Block::Heading{joined_text(spans), node.heading_level()});
      spans.clear();
      break;
    case NodeKind::BlockQuote:
      if (quotes_beyond_limit > 0) {
        --quotes_beyond_limit;
      } else if (!quote_stack.empty()) {
        std::vector<Block> blocks = std::move(quote_stack.back());
        quote_stack.pop_back();
        push(Block::Quote{std::move(blocks)});
      }
      break;
    case NodeKind::List:
      if (open_list) push(list_items.take(*open_list));
      open_list.reset();
      break;
    case NodeKind::Item:
      if (open_list) list_items.add_item(spans);
      spans.clear();
      break;
    case NodeKind::TableHead:
    case NodeKind::TableRow:
      if (open_table) table_cells.end_row();
      break;
    case NodeKind::TableCell:
      if (open_table) table_cells.add_cell(joined_text(spans));
      break;
    case NodeKind::Table:
      if (open_table) push(table_cells.take());
      open_table = false;
      break;
    case NodeKind::Emph: italic = false; break;
    case NodeKind::Strong: bold = false; break;
    case NodeKind::Link: link.reset(); break;
    case NodeKind::Image:
      if (in_image) {
        push(Block::Image{image_url, image_alt, image_title});
      }
      in_image = false;
      break;
    default: break;
  }
}

void PreviewBuilder::text(std::string_view text) {
  if (in_image) {
    image_alt += text;
  } else {
    const std::optional<std::string_view> target = link ? std::optional<std::string_view>(*link) : std::nullopt;
    spans.push_back(Span{text, target, bold, italic, false});
  }
}

}  // namespace

PreviewParse parse_preview(std::string_view text, markdown::Syntax syntax) {
  const markdown::MarkdownDocument parsed(text, syntax);
  markdown::MarkdownEvents events(parsed);
  PreviewBuilder builder;
  markdown::TopLevelBooks books;
  while (const auto event = events.next()) {
    if (event->enter) {
      books.enter(event->node, builder.result.size());
      builder.enter(event->node);
    } else {
      builder.exit(event->node);
    }
  }
  PreviewParse out;
  out.top_level = books.finish(builder.result.size());
  out.blocks = std::move(builder.result);
  out.blocks.shrink_to_fit();  // kept as long as the document is open
  return out;
}

std::vector<Block> build_preview(std::string_view document) {
  return parse_preview(document, gfm_syntax_for(document)).blocks;
}

}  // namespace ondrel
