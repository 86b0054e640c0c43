#include "documents/folder_scanner.hpp"

#include <mutex>
#include <stop_token>
#include <utility>

#include "documents/folder_scan.hpp"
#include "documents/worker_thread.hpp"

namespace ondrel {

// `running`: the request being listed.
struct FolderScanner::Shared : WorkerState {
  std::function<void()> wake;
  struct Job {
    std::uint64_t request = 0;
    std::filesystem::path folder;
  };
  std::optional<Job> pending;
  std::stop_source running_stop;  // of the scan under way
  std::optional<Listing> finished;
  std::uint64_t last_finished = 0;  // the request finished last, taken or not
  std::vector<std::vector<FileNode>> spent;
};

FolderScanner::FolderScanner(std::function<void()> wake) : shared_(std::make_shared<Shared>()) {
  shared_->wake = std::move(wake);
  thread_ = std::thread(run, shared_);
}

// A folder on a slow or stuck disk may keep the scan in one call for long.
FolderScanner::~FolderScanner() {
  stop_worker(thread_, *shared_, [&] {
    shared_->pending.reset();
    shared_->running_stop.request_stop();
  });
}

void FolderScanner::start(std::uint64_t request, std::optional<std::filesystem::path> folder) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->running_stop.request_stop();
    shared_->pending.reset();
    shared_->finished.reset();
    if (folder) {
      shared_->pending = Shared::Job{request, std::move(*folder)};
    } else {
      shared_->finished = Listing{request, {}};
      shared_->last_finished = request;
    }
  }
  started_ = request;
  shared_->changed.notify_all();
}

std::optional<FolderScanner::Listing> FolderScanner::take() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->finished, std::nullopt);
}

void FolderScanner::wait_for(std::uint64_t request, std::chrono::nanoseconds limit) {
  wait_until_done(*shared_, limit, [&] { return shared_->last_finished >= request; });
}

void FolderScanner::discard(std::vector<FileNode> tree) {
  if (tree.empty()) return;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->spent.push_back(std::move(tree));
  }
  shared_->changed.notify_all();
}

void FolderScanner::run(std::shared_ptr<Shared> shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->stopping || shared->pending || !shared->spent.empty(); });
    if (shared->stopping) return;
    if (!shared->spent.empty()) {
      std::vector<std::vector<FileNode>> spent = std::move(shared->spent);
      shared->spent.clear();
      lock.unlock();
      spent.clear();
      lock.lock();
      continue;
    }
    Shared::Job job = std::move(*shared->pending);
    shared->pending.reset();
    shared->running_stop = std::stop_source();
    const std::stop_token stop = shared->running_stop.get_token();
    shared->running = job.request;
    lock.unlock();
    std::vector<FileNode> tree = scan_folder(job.folder, kMaxScannedEntries, stop);
    // A scan stopped short answers nothing: a later request replaced it.
    if (stop.stop_requested()) tree.clear();
    lock.lock();
    shared->running = 0;
    if (stop.stop_requested()) continue;  // asked under the lock: a listing taken after it is the new one
    shared->finished = Listing{job.request, std::move(tree)};
    shared->last_finished = job.request;
    lock.unlock();
    // The owner is woken before a waiter is let go, so one that waited for
    // the listing finds the wake done.
    shared->wake();
    shared->changed.notify_all();
    lock.lock();
  }
}

void folder_scan_step(App& app, FolderScanner& scanner) {
  for (std::vector<FileNode>& tree : app.dropped_file_trees) scanner.discard(std::move(tree));
  app.dropped_file_trees.clear();
  if (app.file_tree_wanted != scanner.started()) {
    scanner.start(app.file_tree_wanted, app.folder);
    scanner.wait_for(app.file_tree_wanted, scanner.step_wait);
  }
  std::optional<FolderScanner::Listing> listing = scanner.take();
  if (!listing || listing->request != app.file_tree_wanted) return;
  scanner.discard(std::exchange(app.file_tree, std::move(listing->tree)));
  app.file_tree_listed = listing->request;
}

}  // namespace ondrel
