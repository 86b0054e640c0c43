#pragma once
// The Markdown step's thread. It turns snapshots of the document into
// changes of the model, one at a time; of the snapshots waiting only the
// latest is parsed. A finished change wakes the owner through `wake`.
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

  explicit MarkdownWorker(std::function<void()> wake);
  ~MarkdownWorker();
  MarkdownWorker(const MarkdownWorker&) = delete;
  MarkdownWorker& operator=(const MarkdownWorker&) = delete;

  // Replaces whatever snapshot still waits.
  void submit(std::uint64_t revision, std::shared_ptr<const std::string> text);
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

 private:
  struct Shared;
  static void run(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace ondrel
