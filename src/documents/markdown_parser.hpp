#pragma once
// A small owner of one cmark-gfm parse. `MarkdownDocument` holds the parser
// (which keeps the attached extensions alive for the HTML renderer) and the
// tree; `MarkdownEvents` walks the tree as a stream of enter and exit events.
// Leaf nodes (text, code, breaks, HTML, code blocks, rules) give only an enter
// event. Every view handed out borrows from the document and dies with it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/parse_arena.hpp"

struct cmark_parser;
struct cmark_node;
struct cmark_iter;

namespace ondrel::markdown {

// Plain CommonMark, or with exactly the tables, strikethrough and task-list
// extensions (nothing else: no footnotes, no smart punctuation). Tables are
// expanded only in a text whose whole was judged within the table limit
// (gfm_syntax_for in table_limit.hpp); a part of that text is parsed as the
// whole was.
enum class Syntax : std::uint8_t { CommonMark, GfmTables, GfmTablesAsText };

// Lines as the parser counts them: LF, CR LF and a lone CR each end one.
// The end of the line that starts at `start` (its first CR or LF, else the
// text's end), and where the next line starts (past the text's end when
// the text ends first).
std::size_t line_end(std::string_view text, std::size_t start);
std::size_t next_line(std::string_view text, std::size_t end);

enum class NodeKind : std::uint8_t {
  Document,
  BlockQuote,
  List,
  Item,
  CodeBlock,
  HtmlBlock,
  Paragraph,
  Heading,
  ThematicBreak,
  Text,
  SoftBreak,
  LineBreak,
  Code,
  HtmlInline,
  Emph,
  Strong,
  Link,
  Image,
  Table,
  TableHead,
  TableRow,
  TableCell,
  Strikethrough,
  Other,  // custom nodes, footnotes: nothing this program reads
};

// A borrowed view of one node.
class Node {
 public:
  explicit Node(cmark_node* node);
  NodeKind kind() const { return kind_; }
  // Text of Text, Code, CodeBlock, HtmlBlock and HtmlInline nodes.
  std::string_view literal() const;
  unsigned heading_level() const;
  bool is_ordered_list() const;
  std::string_view url() const;    // links and images
  std::string_view title() const;  // links and images
  // A paragraph that is the direct child of an item of a tight list. cmark
  // keeps such paragraphs in the tree although they render without <p>;
  // readers that treat a tight item's text as the item's own skip them.
  bool is_tight_paragraph() const;
  // The node is a child of the document itself.
  bool is_top_level() const;
  // Lines of the parsed text the node spans, counted from 1.
  int start_line() const;
  // A fenced code block (as against an indented one).
  bool is_fenced() const;

 private:
  cmark_node* node_;
  NodeKind kind_;
};

struct Event {
  bool enter = true;
  Node node;
};

// How a top-level block ends, as far as the lines after it are concerned.
enum class BlockEnd : std::uint8_t {
  Closed,  // a blank line after it ends it for sure (paragraph, heading, rule, quote, table)
  Fence,   // a fenced code block; closed when another block follows it
  Open,    // may run on over blank lines (lists, indented code, HTML blocks)
};

BlockEnd block_end(const Node& node);

// One top-level block of a parse: its first line (from 1), how it ends, and
// how many model entries a builder made of it.
struct TopLevelBlock {
  int line = 1;
  BlockEnd end = BlockEnd::Open;
  std::size_t count = 0;
};

// Keeps the books of top-level blocks while a builder folds the events:
// call `enter` with every entered node and the builder's output size.
class TopLevelBooks {
 public:
  void enter(const Node& node, std::size_t output_size);
  std::vector<TopLevelBlock> finish(std::size_t output_size);

 private:
  std::vector<TopLevelBlock> blocks_;
  std::size_t open_start_ = 0;
};

class MarkdownDocument {
 public:
  // `options` are cmark's CMARK_OPT_* flags.
  MarkdownDocument(std::string_view text, Syntax syntax, int options = 0);
  ~MarkdownDocument();
  MarkdownDocument(const MarkdownDocument&) = delete;
  MarkdownDocument& operator=(const MarkdownDocument&) = delete;

  cmark_node* root() const { return root_; }
  // The renderer of the syntax the text was parsed with.
  std::string render_html(int options) const;

 private:
  // Outlives the parser and the tree, which live in it.
  ParseArena arena_;
  cmark_parser* parser_ = nullptr;
  cmark_node* root_ = nullptr;
};

class MarkdownEvents {
 public:
  explicit MarkdownEvents(const MarkdownDocument& document);
  ~MarkdownEvents();
  MarkdownEvents(const MarkdownEvents&) = delete;
  MarkdownEvents& operator=(const MarkdownEvents&) = delete;

  // The next event, or none at the end of the stream. The document node's own
  // enter and exit are left out.
  std::optional<Event> next();

 private:
  cmark_iter* iter_ = nullptr;
};

}  // namespace ondrel::markdown
