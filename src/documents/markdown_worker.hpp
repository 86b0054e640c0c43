#pragma once
// The Markdown step's thread. It keeps its own copy of the document,
// brought up to date by a snapshot of the whole text or by the edits since
// the last one, and turns it into changes of the model, one at a time; of
// the versions waiting only the latest is parsed. A finished change wakes
// the owner through `wake`. A long text's copy is let go once the thread has
// idled for a while: the next handover is the whole text with the edit
// since, and the parse goes on from where it was.
//
// Going away never waits for a parse: an idle thread is joined, a busy one
// is left to finish on its own data and end without a word.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "documents/incremental_markdown.hpp"

namespace ondrel {

class MarkdownWorker {
 public:
  struct Result {
    std::uint64_t revision = 0;
    ModelChange change;
  };

  explicit MarkdownWorker(std::function<void()> wake,
                          std::chrono::milliseconds let_go_after = std::chrono::milliseconds(2000));
  ~MarkdownWorker();
  MarkdownWorker(const MarkdownWorker&) = delete;
  MarkdownWorker& operator=(const MarkdownWorker&) = delete;

  // An edit with its bytes: [at, at + removed) of the text give way to `inserted`.
  struct Patch {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::string inserted;
  };

  // Replaces whatever still waits. With `edit`: the text is the one the
  // thread let go of (`TextRequest::known`) changed by that edit.
  void submit(std::uint64_t revision, std::shared_ptr<const std::string> text,
              std::optional<TextEdit> edit = std::nullopt);
  // The text of the revision handed over last, edited; waits with it.
  void submit_edit(std::uint64_t revision, Patch patch);
  // Whether the next handover must be the whole text, asked once: the
  // thread's copy went astray (an edit did not fit it; `known` is 0), or it
  // let its copy go while idle; `known` is then the revision of that copy,
  // and the whole text may come with the edit since.
  struct TextRequest {
    bool needed = false;
    std::uint64_t known = 0;
  };
  TextRequest take_text_request();
  // Parsing, or a snapshot waiting.
  bool busy() const;
  // Until the change of `revision` or a later one (or a failure) is ready,
  // taken or not, at most `timeout`.
  bool wait_for(std::uint64_t revision, std::chrono::nanoseconds timeout);
  // The finished changes since the last call, oldest first; they must be
  // applied in this order.
  std::vector<Result> take();
  // Why parses failed since the last call, if they did.
  std::optional<std::string> take_failure();
  // Spent changes, with what they replaced, are freed on the thread.
  void discard(std::vector<Result> spent);
  // The next parse builds the whole model (the owner's model went astray).
  void start_over();
  // Whether the parses from the next one on build the preview's blocks
  // (they do at first); see IncrementalMarkdown::update.
  void build_preview(bool wanted);

 private:
  struct Shared;
  static void run(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace ondrel
