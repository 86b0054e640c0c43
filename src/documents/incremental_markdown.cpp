#include "documents/incremental_markdown.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "documents/block_hash.hpp"
#include "documents/outline_builder.hpp"
#include "documents/preview_builder.hpp"
#include "documents/table_limit.hpp"

namespace ondrel {

namespace {

using markdown::BlockEnd;
using markdown::TopLevelBlock;
using Segment = IncrementalMarkdown::Segment;

// Past this many tries at a region end the rest of the text is parsed.
constexpr int kMaxRegionTries = 6;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

std::vector<std::size_t> line_starts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t next = markdown::next_line(text, markdown::line_end(text, 0)); next <= text.size();
       next = markdown::next_line(text, markdown::line_end(text, next))) {
    starts.push_back(next);
  }
  return starts;
}

// Spaces and tabs only, as the parser sees a blank line.
bool blank_from(std::string_view text, std::size_t start) {
  for (std::size_t i = start; i < text.size() && !is_line_end(text[i]); ++i) {
    if (text[i] != ' ' && text[i] != '\t') return false;
  }
  return true;
}

// The text ends with a complete line, and that line is blank.
bool ends_in_blank_line(std::string_view text) {
  if (text.empty() || !is_line_end(text.back())) return false;
  std::size_t end = text.size() - 1;
  if (text[end] == '\n' && end > 0 && text[end - 1] == '\r') --end;
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return end == 0 || is_line_end(text[end - 1]);
}

bool ends_surely(BlockEnd end) { return end == BlockEnd::Closed || end == BlockEnd::Fence; }

// Segments of a parse of `piece`, which starts at byte `offset` of the text.
// `before` is the end of the block before the piece (Closed when none), and
// `first_line_fresh` whether the piece's first line starts with nothing open.
std::vector<Segment> segments_of(std::string_view piece, std::size_t offset, const std::vector<TopLevelBlock>& blocks,
                                 BlockEnd before, bool first_line_fresh) {
  const std::vector<std::size_t> starts = line_starts(piece);
  std::vector<Segment> out;
  out.reserve(blocks.size());
  // The table extension gives the paragraph it splits off a table no line
  // (0) and the table that paragraph's line: neither is a place to start.
  int last_line = 0;
  bool last_known = true;
  for (const TopLevelBlock& b : blocks) {
    Segment s;
    const bool known = b.line >= 1 && b.line > last_line;
    const auto line = static_cast<std::size_t>(std::max(b.line, 1));
    s.set_start(known ? offset + starts[std::min(line, starts.size()) - 1]
                      : (out.empty() ? offset : out.back().start()));
    s.count = static_cast<std::uint32_t>(b.count);
    s.end = b.end;
    const bool blank_before = line == 1 ? first_line_fresh : blank_from(piece, starts[std::min(line, starts.size()) - 2]);
    s.fresh_start = known && last_known && blank_before && (line == 1 || ends_surely(before));
    out.push_back(s);
    before = b.end;
    last_known = known;
    if (known) last_line = b.line;
  }
  return out;
}

std::size_t count_of(const std::vector<Segment>& segments, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i) n += segments[i].count;
  return n;
}

struct Edit {
  std::size_t at = 0;       // first changed byte
  std::size_t old_end = 0;  // end of the changed bytes in the old text
  std::size_t new_end = 0;  // and in the new one
};

// What one of the two parses gives for a piece of text.
template <class T>
struct Parsed {
  std::vector<T> items;
  std::vector<TopLevelBlock> top_level;
};

// A piece is parsed with the syntax decided for the whole text.
Parsed<Block> parse_blocks(std::string_view text, markdown::Syntax syntax) {
  PreviewParse p = parse_preview(text, syntax);
  return {std::move(p.blocks), std::move(p.top_level)};
}

Parsed<OutlineEntry> parse_entries(std::string_view text, markdown::Syntax) {
  OutlineParse p = parse_outline(text);
  return {std::move(p.entries), std::move(p.top_level)};
}

// One of the two parses, with the syntax decided for the text.
template <class T>
struct Parser {
  Parsed<T> (*parse)(std::string_view, markdown::Syntax);
  markdown::Syntax syntax;
  Parsed<T> operator()(std::string_view text) const { return parse(text, syntax); }
};

template <class T>
void parse_whole(std::string_view text, std::vector<Segment>& segments, Splice<T>& out, const Parser<T>& parse,
                 std::size_t& parsed_bytes) {
  Parsed<T> p = parse(text);
  out.at = 0;
  out.removed = count_of(segments, 0, segments.size());
  out.inserted = std::move(p.items);
  segments = segments_of(text, 0, p.top_level, BlockEnd::Closed, true);
  parsed_bytes += text.size();
}

// The entries a track gave go, with its books.
template <class T>
void drop_track(std::vector<Segment>& segments, Splice<T>& out) {
  out.at = 0;
  out.removed = count_of(segments, 0, segments.size());
  std::vector<Segment>().swap(segments);
}

// Parses again the region of one track around the edit; false when the
// whole text had to be parsed instead.
template <class T>
bool splice_track(std::string_view text, const Edit& edit, std::vector<Segment>& segments, Splice<T>& out,
                  const Parser<T>& parse, std::size_t& parsed_bytes) {
  const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(edit.new_end) - static_cast<std::ptrdiff_t>(edit.old_end);
  // The last fresh start at or before the edit; the text's start otherwise.
  std::size_t first = 0;
  std::size_t region_start = 0;
  auto it = std::upper_bound(segments.begin(), segments.end(), edit.at,
                             [](std::size_t at, const Segment& s) { return at < s.start(); });
  while (it != segments.begin()) {
    --it;
    if (it->fresh_start) {
      first = static_cast<std::size_t>(it - segments.begin());
      region_start = it->start();
      break;
    }
  }
  // The parser drops a byte-order mark only at the very start of its text.
  if (region_start > 0 && text.substr(region_start).starts_with(kByteOrderMark)) return false;
  const BlockEnd before = first == 0 ? BlockEnd::Closed : segments[first - 1].end;

  // The first fresh start whose text the edit left alone.
  std::size_t last = first;
  while (last < segments.size() && !(segments[last].start() >= edit.old_end && segments[last].fresh_start)) ++last;

  for (int tries = 0;; ++tries) {
    const bool to_end = last >= segments.size();
    const std::size_t region_end =
        to_end ? text.size() : static_cast<std::size_t>(static_cast<std::ptrdiff_t>(segments[last].start()) + shift);
    const std::string_view region = text.substr(region_start, region_end - region_start);
    Parsed<T> p = parse(region);
    parsed_bytes += region.size();
    const bool clean_end = to_end || region.empty() ||
                           (ends_in_blank_line(region) &&
                            (p.top_level.empty() || p.top_level.back().end == BlockEnd::Closed));
    if (clean_end) {
      std::vector<Segment> middle = segments_of(region, region_start, p.top_level, before, true);
      out.at = count_of(segments, 0, first);
      out.removed = count_of(segments, first, last);
      out.inserted = std::move(p.items);
      for (std::size_t i = last; i < segments.size(); ++i) {
        segments[i].set_start(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(segments[i].start()) + shift));
      }
      segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(first),
                     segments.begin() + static_cast<std::ptrdiff_t>(last));
      segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(first), middle.begin(), middle.end());
      return true;
    }
    if (tries + 1 >= kMaxRegionTries) {
      last = segments.size();
      continue;
    }
    // Grow by ever more fresh starts, so a long run of open blocks costs few tries.
    for (int step = 0; step < (1 << tries) && last < segments.size(); ++step) {
      ++last;
      while (last < segments.size() && !segments[last].fresh_start) ++last;
    }
  }
}

bool has_reference_mark(std::string_view text) { return text.find("]:") != std::string_view::npos; }

}  // namespace

void apply_change(ModelChange& change, std::vector<Block>& blocks, std::vector<std::uint64_t>& keys,
                  std::vector<OutlineEntry>& outline) {
  const auto splice = [](auto& part, auto& into) {
    if (part.at == 0 && part.removed == into.size()) {
      into.swap(part.inserted);
      return;
    }
    const auto at = into.begin() + static_cast<std::ptrdiff_t>(part.at);
    // Entries replaced one for one need no shift of what follows.
    const std::size_t same = std::min(part.removed, part.inserted.size());
    std::move(part.inserted.begin(), part.inserted.begin() + static_cast<std::ptrdiff_t>(same), at);
    if (part.removed > same) {
      into.erase(at + static_cast<std::ptrdiff_t>(same), at + static_cast<std::ptrdiff_t>(part.removed));
    } else {
      into.insert(at + static_cast<std::ptrdiff_t>(same),
                  std::make_move_iterator(part.inserted.begin() + static_cast<std::ptrdiff_t>(same)),
                  std::make_move_iterator(part.inserted.end()));
    }
    part.inserted.clear();
  };
  Splice<std::uint64_t> key_splice{change.blocks.at, change.blocks.removed, std::move(change.keys)};
  splice(change.blocks, blocks);
  splice(key_splice, keys);
  change.keys = std::move(key_splice.inserted);
  splice(change.outline, outline);
}

void IncrementalMarkdown::reset() {
  built_ = false;
  has_references_ = false;
  tables_over_limit_ = false;
  preview_ = {};
  outline_ = {};
}

ModelChange IncrementalMarkdown::update(std::string_view now, const std::optional<TextEdit>& text_edit, bool preview) {
  ModelChange change;
  // The table limit is decided on the whole text, and every piece parsed
  // again follows that decision; the pieces kept were parsed under the
  // previous one, so a change of it parses everything.
  change.tables_over_limit = tables_over_limit(now);
  bool whole = !built_ || !text_edit || has_references_ || change.tables_over_limit != tables_over_limit_;
  Edit edit;
  if (!whole) {
    edit = {text_edit->at, text_edit->at + text_edit->removed, text_edit->at + text_edit->inserted};
    whole = edit.new_end > now.size();
  }
  if (!whole) {
    // A link reference definition anywhere changes links everywhere.
    const std::size_t from = edit.at > 0 ? edit.at - 1 : 0;
    whole = has_reference_mark(now.substr(from, std::min(now.size(), edit.new_end + 1) - from));
  }
  const Parser<Block> blocks{parse_blocks, gfm_syntax(change.tables_over_limit)};
  const Parser<OutlineEntry> entries{parse_entries, markdown::Syntax::CommonMark};
  if (whole) {
    has_references_ = has_reference_mark(now);
    change.full = true;
  }
  if (!preview) {
    drop_track(preview_.segments, change.blocks);
  } else if (whole || !preview_.built ||
             !splice_track(now, edit, preview_.segments, change.blocks, blocks, change.parsed_bytes)) {
    parse_whole(now, preview_.segments, change.blocks, blocks, change.parsed_bytes);
  }
  preview_.built = preview;
  if (whole || !splice_track(now, edit, outline_.segments, change.outline, entries, change.parsed_bytes)) {
    parse_whole(now, outline_.segments, change.outline, entries, change.parsed_bytes);
  }
  change.keys.reserve(change.blocks.inserted.size());
  for (const Block& b : change.blocks.inserted) change.keys.push_back(block_hash(b));
  built_ = true;
  tables_over_limit_ = change.tables_over_limit;
  return change;
}

}  // namespace ondrel
