#include "documents/markdown_worker.hpp"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "text/changed_middle.hpp"
#include "documents/text_edits.hpp"
#include "documents/worker_thread.hpp"
#include "platform/platform.hpp"

namespace ondrel {

// `running`: the revision being parsed.
struct MarkdownWorker::Shared : WorkerState {
  std::function<void()> wake;
  // What waits: a whole text (or none, the thread's own), then edits.
  struct Job {
    std::uint64_t revision = 0;
    std::shared_ptr<const std::string> text;
    std::optional<TextEdit> edit;  // from the copy let go to `text`
    std::vector<Patch> patches;
  };
  std::chrono::milliseconds let_go_after{0};
  std::optional<Job> pending;
  TextRequest text_request;
  std::uint64_t finished = 0;  // the latest revision parsed, taken or not
  std::vector<Result> results;
  std::vector<Result> spent;
  std::optional<std::string> failure;
  bool start_over = false;
  bool preview = true;
};

MarkdownWorker::MarkdownWorker(std::function<void()> wake, std::chrono::milliseconds let_go_after)
    : shared_(std::make_shared<Shared>()) {
  shared_->wake = std::move(wake);
  shared_->let_go_after = let_go_after;
  thread_ = std::thread(run, shared_);
}

// A parse of a long text may take a second; the window need not wait for it.
MarkdownWorker::~MarkdownWorker() {
  stop_worker(thread_, *shared_, [&] { shared_->pending.reset(); });
}

void MarkdownWorker::submit(std::uint64_t revision, std::shared_ptr<const std::string> text,
                            std::optional<TextEdit> edit) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->pending.emplace(Shared::Job{revision, std::move(text), edit, {}});
    // A revision handed over again is parsed again: waiting for it waits
    // for that parse.
    if (revision <= shared_->finished) shared_->finished = revision > 0 ? revision - 1 : 0;
  }
  shared_->changed.notify_all();
}

void MarkdownWorker::submit_edit(std::uint64_t revision, Patch patch) {
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->pending) shared_->pending.emplace();
    shared_->pending->revision = revision;
    shared_->pending->patches.push_back(std::move(patch));
  }
  shared_->changed.notify_all();
}

MarkdownWorker::TextRequest MarkdownWorker::take_text_request() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->text_request, {});
}

bool MarkdownWorker::busy() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->running != 0 || shared_->pending.has_value();
}

bool MarkdownWorker::wait_for(std::uint64_t revision, std::chrono::nanoseconds timeout) {
  return wait_until_done(*shared_, timeout,
                         [&] { return shared_->failure.has_value() || shared_->finished >= revision; });
}

std::vector<MarkdownWorker::Result> MarkdownWorker::take() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->results, {});
}

std::optional<std::string> MarkdownWorker::take_failure() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->failure, std::nullopt);
}

void MarkdownWorker::discard(std::vector<Result> spent) {
  {
    std::lock_guard lock(shared_->mutex);
    for (Result& r : spent) shared_->spent.push_back(std::move(r));
  }
  shared_->changed.notify_all();
}

void MarkdownWorker::start_over() {
  std::lock_guard lock(shared_->mutex);
  shared_->start_over = true;
}

void MarkdownWorker::build_preview(bool wanted) {
  std::lock_guard lock(shared_->mutex);
  shared_->preview = wanted;
}

namespace {

// Blocks in a model large enough that freeing it is worth a trim of the heap.
constexpr std::size_t kLargeModel = 1000;
// A copy of the text this long is let go while the thread idles.
constexpr std::size_t kLongText = 1 << 20;

// The thread's copy of the text, or what is left of it once let go.
struct Copy {
  std::string text;
  bool known = false;           // `text` is the document as parsed last
  std::size_t let_go_size = 0;  // the size of the copy let go, if it was
};

// Brings `copy` to the job's version; the edit that took it there, if known.
std::optional<TextEdit> bring_up_to_date(Copy& copy, const std::string* whole, const std::optional<TextEdit>& since,
                                         const std::vector<MarkdownWorker::Patch>& patches) {
  std::string& text = copy.text;
  bool& text_known = copy.known;
  std::optional<TextEdit> edit;
  if (whole != nullptr) {
    if (text_known) {
      const text::ChangedMiddle middle = text::changed_middle(text, *whole);
      edit = TextEdit{middle.at, middle.removed, middle.inserted};
    } else if (since && copy.let_go_size != 0 && edit_fits(*since, copy.let_go_size, whole->size())) {
      edit = since;
    }
    copy.let_go_size = 0;
    text.assign(*whole);
    text_known = true;
  }
  if (!text_known) return std::nullopt;
  for (const MarkdownWorker::Patch& p : patches) {
    if (p.at > text.size() || p.removed > text.size() - p.at) {
      text_known = false;
      throw std::out_of_range("an edit lies outside the text");
    }
    text.replace(p.at, p.removed, p.inserted);
    const TextEdit e{p.at, p.removed, p.inserted.size()};
    edit = edit ? edits_joined(*edit, e) : e;
  }
  return edit;
}

}  // namespace

void MarkdownWorker::run(std::shared_ptr<Shared> shared) {
  IncrementalMarkdown engine;
  Copy copy;  // the document as the edits so far made it
  std::unique_lock lock(shared->mutex);
  for (;;) {
    const auto work = [&] { return shared->stopping || shared->pending || !shared->spent.empty(); };
    if (copy.known && copy.text.size() >= kLongText) {
      if (!shared->changed.wait_for(lock, shared->let_go_after, work)) {
        // Idle with a long copy, which would stay as long as the text does:
        // the owner has the text, and hands it over again with its edit.
        copy.let_go_size = copy.text.size();
        std::string().swap(copy.text);
        copy.known = false;
        shared->text_request = {true, shared->finished};
        lock.unlock();
        platform::return_free_memory();
        lock.lock();
        continue;
      }
    } else {
      shared->changed.wait(lock, work);
    }
    if (shared->stopping) return;
    if (!shared->spent.empty()) {
      std::vector<Result> spent = std::exchange(shared->spent, {});
      lock.unlock();
      std::size_t freed_blocks = 0;
      for (const Result& r : spent) freed_blocks += r.change.blocks.inserted.size();
      spent.clear();
      // A whole model freed leaves much of this thread's heap unused: hand
      // it back, or it stays counted against the program while it idles.
      if (freed_blocks >= kLargeModel) platform::return_free_memory();
      lock.lock();
      continue;
    }
    Shared::Job job = std::move(*shared->pending);
    shared->pending.reset();
    // Edits of a text this thread lost wait for the whole text.
    if (!copy.known && !job.text) continue;
    const std::uint64_t revision = job.revision;
    shared->running = revision;
    if (std::exchange(shared->start_over, false)) engine.reset();
    const bool preview = shared->preview;
    lock.unlock();

    std::optional<ModelChange> change;
    std::optional<std::string> failure;
    try {
      const std::optional<TextEdit> edit = bring_up_to_date(copy, job.text.get(), job.edit, job.patches);
      job = {};  // the snapshot goes, while the owner may reuse it
      change = engine.update(copy.text, edit, preview);
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown error";
    }
    // After a failure the engine's books may be half-kept: build anew.
    if (failure) engine.reset();

    lock.lock();
    shared->running = 0;
    if (shared->stopping) return;
    if (change) {
      shared->results.push_back(Result{revision, std::move(*change)});
      shared->finished = revision;
    }
    if (failure) shared->failure = std::move(failure);
    if (!copy.known) shared->text_request = {true, 0};
    shared->changed.notify_all();
    if (shared->wake) shared->wake();
  }
}

}  // namespace ondrel
