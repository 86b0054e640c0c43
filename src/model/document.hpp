#pragma once
// The document's text, with the count of its changes and the log of its
// latest edits in place. The text is read through a view and changes only by
// `replace` (a new text) and `splice` (an edit in place); whoever shows or
// counts it follows it by its log (`DocumentFollower`) instead of comparing
// copies of it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

// An edit in place: the bytes [at, at + removed) of the text gave way to
// `inserted` bytes.
struct TextEdit {
  std::size_t at = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
  bool operator==(const TextEdit&) const = default;
};

// `first`, then `second` on the text `first` left, as one edit.
TextEdit edits_joined(const TextEdit& first, const TextEdit& second);

// Who made an edit in place: the editor, which keeps what it did in its undo
// history, or a command (a toolbar operation), whose removed bytes the log
// keeps until the editor takes them.
enum class SplicedBy : std::uint8_t { Command, Editor };

class Document {
 public:
  Document() = default;
  explicit Document(std::string text) : text_(std::move(text)) {}
  Document(const Document&) = default;
  Document(Document&&) noexcept = default;
  // A document changes only by its edits, so its count never goes back.
  Document& operator=(const Document&) = delete;
  Document& operator=(Document&&) = delete;

  std::string_view text() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  // Bumped by every change: who follows the text compares it instead of
  // the text.
  std::uint64_t revision() const { return revision_; }

  // A new text, with no edit to follow.
  void replace(std::string text);
  // Bytes [at, at + removed) give way to `inserted`, noted in the log.
  void splice(std::size_t at, std::size_t removed, std::string_view inserted, SplicedBy by = SplicedBy::Command);

 private:
  friend class DocumentFollower;

  struct LoggedEdit {
    std::uint64_t revision = 0;  // the one it made
    TextEdit edit;
    // The bytes a command removed, until the editor takes them into its
    // undo history; the editor keeps its own edits itself.
    std::optional<std::string> removed_bytes;
  };

  // The log's edits since revision `seen`, from its first; none when not
  // every revision since left its edit here.
  std::optional<std::size_t> first_since(std::uint64_t seen) const;
  std::optional<TextEdit> edit_since(std::uint64_t seen) const;
  // With the bytes the edit removed, which leave the log; none when not
  // every edit since kept them.
  std::optional<std::pair<TextEdit, std::string>> take_edit_since(std::uint64_t seen);

  std::string text_;
  std::uint64_t revision_ = 1;
  // The edits in place of the latest revisions, oldest first, one each. A
  // revision missing here replaced the text whole.
  std::vector<LoggedEdit> edits_;
};

// Follows a document by its log: knows the revision it saw last, and asks
// what changed since in one edit.
class DocumentFollower {
 public:
  struct Change {
    bool any = false;  // the document changed since the revision seen
    // All of it as one edit in place; none with `any`: take the text whole.
    std::optional<TextEdit> edit;
    std::string removed;  // what `edit` removed, when asked for
  };

  // What changed since the revision seen, which becomes the current one.
  Change catch_up(const Document& document);
  // The same with the bytes the edit removed, which leave the log (the
  // editor's undo history takes them); a change that did not keep them all
  // is to be taken whole.
  Change catch_up_taking_removed(Document& document);

  // The follower knows the text of `revision` now; 0: no text, so the next
  // change is taken whole.
  void saw(std::uint64_t revision) { seen_ = revision; }
  std::uint64_t seen() const { return seen_; }

 private:
  std::uint64_t seen_ = 0;
};

}  // namespace ondrel
