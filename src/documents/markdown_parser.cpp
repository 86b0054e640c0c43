/*
 * Wraps one cmark-gfm parse for the rest of the program. MarkdownDocument parses the whole text in
 * its constructor, with the parser's memory drawn from its ParseArena, and keeps both parser and
 * tree until it is destroyed. MarkdownEvents walks that tree with a cmark iterator and turns each
 * step into an Event whose Node maps cmark's types onto NodeKind. Builders call
 * TopLevelBooks::enter for every entered node, which records each top-level block's start line and
 * end kind, then finish to close the last block's count. line_end and next_line give other code
 * the parser's own idea of where lines break.
 */
#include "documents/markdown_parser.hpp"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <cstring>

#include "text/line_endings.hpp"

namespace ondrel::markdown {

namespace {

// Names as cmark registers them; under GfmTablesAsText the constructor skips "table", so pipe rows
// stay plain paragraphs.
constexpr const char* kGfmExtensions[] = {"table", "strikethrough", "tasklist"};

// Turns a null from cmark, such as a node with no literal, URL or title, into an empty view.
std::string_view view(const char* text) { return text == nullptr ? std::string_view() : std::string_view(text); }

// The extensions' node types are registered at run time, and the header row
// shares its type with the other rows: their type strings tell them apart.
NodeKind extension_kind(cmark_node* node) {
  const char* name = cmark_node_get_type_string(node);
  if (name == nullptr) return NodeKind::Other;
  if (std::strcmp(name, "table") == 0) return NodeKind::Table;
  if (std::strcmp(name, "table_header") == 0) return NodeKind::TableHead;
  if (std::strcmp(name, "table_row") == 0) return NodeKind::TableRow;
  if (std::strcmp(name, "table_cell") == 0) return NodeKind::TableCell;
  if (std::strcmp(name, "strikethrough") == 0) return NodeKind::Strikethrough;
  return NodeKind::Other;
}

NodeKind kind_of(cmark_node* node) {
  switch (cmark_node_get_type(node)) {
    case CMARK_NODE_DOCUMENT: return NodeKind::Document;
    case CMARK_NODE_BLOCK_QUOTE: return NodeKind::BlockQuote;
    case CMARK_NODE_LIST: return NodeKind::List;
    case CMARK_NODE_ITEM: return NodeKind::Item;  // task-list items too
    case CMARK_NODE_CODE_BLOCK: return NodeKind::CodeBlock;
    case CMARK_NODE_HTML_BLOCK: return NodeKind::HtmlBlock;
    case CMARK_NODE_PARAGRAPH: return NodeKind::Paragraph;
    case CMARK_NODE_HEADING: return NodeKind::Heading;
    case CMARK_NODE_THEMATIC_BREAK: return NodeKind::ThematicBreak;
    case CMARK_NODE_TEXT: return NodeKind::Text;
    case CMARK_NODE_SOFTBREAK: return NodeKind::SoftBreak;
    case CMARK_NODE_LINEBREAK: return NodeKind::LineBreak;
    case CMARK_NODE_CODE: return NodeKind::Code;
    case CMARK_NODE_HTML_INLINE: return NodeKind::HtmlInline;
    case CMARK_NODE_EMPH: return NodeKind::Emph;
    case CMARK_NODE_STRONG: return NodeKind::Strong;
    case CMARK_NODE_LINK: return NodeKind::Link;
    case CMARK_NODE_IMAGE: return NodeKind::Image;
    case CMARK_NODE_CUSTOM_BLOCK:
    case CMARK_NODE_CUSTOM_INLINE:
    case CMARK_NODE_FOOTNOTE_DEFINITION:
    case CMARK_NODE_FOOTNOTE_REFERENCE:
    case CMARK_NODE_NONE: return NodeKind::Other;
    default: return extension_kind(node);
  }
}

}  // namespace

std::size_t line_end(std::string_view text, std::size_t start) { return text::line_break_from(text, start); }

std::size_t next_line(std::string_view text, std::size_t end) {
  // Returns size()+1 at the text's end so callers' loops stop; for "a\n", line_end(0) is 1 and
  // next_line(1) is 2, which still counts as a line start, while next_line(2) gives 3, past the
  // text.
  if (end >= text.size()) return text.size() + 1;
  return end + text::line_break_size(text, end);
}

Node::Node(cmark_node* node) : node_(node), kind_(kind_of(node)) {}

std::string_view Node::literal() const { return view(cmark_node_get_literal(node_)); }

unsigned Node::heading_level() const {
  const int level = cmark_node_get_heading_level(node_);
  // A level that is not positive comes back as 1, so callers always get a level from 1 up.
  return level > 0 ? static_cast<unsigned>(level) : 1u;
}

bool Node::is_ordered_list() const { return cmark_node_get_list_type(node_) == CMARK_ORDERED_LIST; }

std::string_view Node::url() const { return view(cmark_node_get_url(node_)); }

std::string_view Node::title() const { return view(cmark_node_get_title(node_)); }

bool Node::is_tight_paragraph() const {
  cmark_node* item = cmark_node_parent(node_);
  // Only a paragraph whose parent is an item and whose grandparent is a tight list counts; one at
  // top level or inside a quote gives false.
  if (item == nullptr || cmark_node_get_type(item) != CMARK_NODE_ITEM) return false;
  cmark_node* list = cmark_node_parent(item);
  return list != nullptr && cmark_node_get_list_tight(list) != 0;
}

bool Node::is_top_level() const {
  cmark_node* parent = cmark_node_parent(node_);
  return parent != nullptr && cmark_node_get_type(parent) == CMARK_NODE_DOCUMENT;
}

int Node::start_line() const { return cmark_node_get_start_line(node_); }

bool Node::is_fenced() const {
  int length = 0, offset = 0;
  char character = 0;  // cmark writes all three unasked
  return cmark_node_get_fenced(node_, &length, &offset, &character) != 0;
}

BlockEnd block_end(const Node& node) {
  switch (node.kind()) {
    case NodeKind::Paragraph:
    case NodeKind::Heading:
    case NodeKind::ThematicBreak:
    case NodeKind::BlockQuote:
    case NodeKind::Table: return BlockEnd::Closed;
    // Indented code may run on past blank lines, so only a fenced block counts as Fence.
    case NodeKind::CodeBlock: return node.is_fenced() ? BlockEnd::Fence : BlockEnd::Open;
    default: return BlockEnd::Open;
  }
}

void TopLevelBooks::enter(const Node& node, std::size_t output_size) {
  // Nested nodes open no new entry; their output falls to the top-level block around them.
  if (!node.is_top_level()) return;
  // The previous block owns all output made since it was entered, nested nodes included; entered
  // at output size 3, with the next top-level block at size 7, it gets count 4.
  if (!blocks_.empty()) blocks_.back().count = output_size - open_start_;
  blocks_.push_back(TopLevelBlock{node.start_line(), block_end(node), 0});
  open_start_ = output_size;
}

std::vector<TopLevelBlock> TopLevelBooks::finish(std::size_t output_size) {
  // The last block has no following enter, so its count is closed here against the final size;
  // with no blocks nothing is written.
  if (!blocks_.empty()) blocks_.back().count = output_size - open_start_;
  return std::move(blocks_);
}

MarkdownDocument::MarkdownDocument(std::string_view text, Syntax syntax, int options) {
  const bool gfm = syntax != Syntax::CommonMark;
  // Registration comes before any lookup, since cmark_find_syntax_extension finds only registered
  // extensions.
  if (gfm) cmark_gfm_core_extensions_ensure_registered();
  parser_ = cmark_parser_new_with_mem(options, ParseArena::allocator());
  if (parser_ == nullptr) std::abort();  // cmark aborts itself when out of memory
  if (gfm) {
    const bool tables = syntax == Syntax::GfmTables;
    for (const char* name : kGfmExtensions) {
      if (!tables && std::strcmp(name, "table") == 0) continue;
      // An extension that is not found is left off without notice.
      if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
        cmark_parser_attach_syntax_extension(parser_, extension);
      }
    }
  }
  // The whole text goes in one feed, and finish builds the tree that root_ then owns.
  cmark_parser_feed(parser_, text.data(), text.size());
  root_ = cmark_parser_finish(parser_);
}

MarkdownDocument::~MarkdownDocument() {
  // The tree and then the parser are freed here, before arena_, which is declared first and so is
  // destroyed last.
  if (root_ != nullptr) cmark_node_free(root_);
  if (parser_ != nullptr) cmark_parser_free(parser_);
}

std::string MarkdownDocument::render_html(int options) const {
  // The parser's attached extensions are passed so their nodes render; the string comes from the
  // arena's allocator and is freed through it after copying.
  char* html = cmark_render_html(root_, options, cmark_parser_get_syntax_extensions(parser_));
  if (html == nullptr) return {};
  std::string out(html);
  ParseArena::allocator()->free(html);
  return out;
}

MarkdownEvents::MarkdownEvents(const MarkdownDocument& document) : iter_(cmark_iter_new(document.root())) {}

MarkdownEvents::~MarkdownEvents() {
  if (iter_ != nullptr) cmark_iter_free(iter_);
}

std::optional<Event> MarkdownEvents::next() {
  for (;;) {
    const cmark_event_type type = cmark_iter_next(iter_);
    // DONE and NONE both end the stream.
    if (type == CMARK_EVENT_DONE || type == CMARK_EVENT_NONE) return std::nullopt;
    const Node node(cmark_iter_get_node(iter_));
    // Only the document node is skipped, so each call returns at most one event.
    if (node.kind() == NodeKind::Document) continue;
    return Event{type == CMARK_EVENT_ENTER, node};
  }
}

}  // namespace ondrel::markdown
