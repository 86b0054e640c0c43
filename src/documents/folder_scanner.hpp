#pragma once
// Folder scans on a thread of their own, so a folder of any size never holds
// the window: the owner asks for a folder to be listed and takes the finished
// tree in a later frame. Of the folders asked for only the latest is listed;
// asking again stops the scan under way. A finished listing wakes the owner
// through `wake`. The thread never sees `App`.
//
// Going away never waits for a scan: an idle thread is joined, a busy one is
// told to stop and left to end by itself.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "model/app.hpp"

namespace ondrel {

class FolderScanner {
 public:
  struct Listing {
    std::uint64_t request = 0;
    std::vector<FileNode> tree;
  };

  explicit FolderScanner(std::function<void()> wake);
  ~FolderScanner();
  FolderScanner(const FolderScanner&) = delete;
  FolderScanner& operator=(const FolderScanner&) = delete;

  // Lists `folder` as `request`, dropping whatever was asked before; no
  // folder lists nothing, at once. Requests only grow.
  void start(std::uint64_t request, std::optional<std::filesystem::path> folder);
  // The request started last, 0 before any.
  std::uint64_t started() const { return started_; }
  // The listing finished last, once.
  std::optional<Listing> take();
  // Waits at most `limit` for the listing of `request` (or a later one) to
  // be finished.
  void wait_for(std::uint64_t request, std::chrono::nanoseconds limit);
  // Frees a tree on the thread rather than in the frame.
  void discard(std::vector<FileNode> tree);

  // How long the frame that starts a scan waits for it; the maximum waits
  // until it is done (tests).
  std::chrono::nanoseconds step_wait = std::chrono::milliseconds(4);

 private:
  struct Shared;
  static void run(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  std::uint64_t started_ = 0;
};

// The frame's folder step: starts a scan of `app.folder` when a command asked
// for one (`App::file_tree_wanted`), and puts the listing that answers the
// latest request into `app.file_tree`; the trees in `app.dropped_file_trees`
// go to `discard`.
void folder_scan_step(App& app, FolderScanner& scanner);

}  // namespace ondrel
