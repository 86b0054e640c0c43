#include "documents/folder_scanner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/temp_dir.hpp"

namespace ondrel {
namespace {

namespace fs = std::filesystem;
constexpr auto kForever = std::chrono::nanoseconds::max();

std::vector<std::string> names(const std::vector<FileNode>& nodes) {
  std::vector<std::string> out;
  for (const FileNode& node : nodes) out.push_back(node.name);
  return out;
}

TEST(FolderScanner, ListsTheLatestFolderAskedForAndWakesTheOwner) {
  test::TempDir dir;
  dir.write("a/one.md", "");
  dir.write("b/two.md", "");
  std::atomic<int> wakes = 0;
  FolderScanner scanner([&] { ++wakes; });
  scanner.start(1, dir.path() / "a");
  scanner.start(2, dir.path() / "b");
  EXPECT_EQ(scanner.started(), 2u);
  scanner.wait_for(2, kForever);
  std::optional<FolderScanner::Listing> listing = scanner.take();
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->request, 2u);
  EXPECT_EQ(names(listing->tree), std::vector<std::string>{"two.md"});
  // The owner is woken just after the listing is posted, so it may lag.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (wakes == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_GE(wakes, 1);
  EXPECT_FALSE(scanner.take());  // taken once

  scanner.start(3, std::nullopt);  // no folder: nothing, at once
  listing = scanner.take();
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->request, 3u);
  EXPECT_TRUE(listing->tree.empty());
}

// The step puts only the listing of the latest request into the tree.
TEST(FolderScanner, TheStepAnswersTheLatestRequest) {
  test::TempDir dir;
  dir.write("a/one.md", "");
  dir.write("b/two.md", "");
  App app;
  FolderScanner scanner([] {});
  scanner.step_wait = std::chrono::nanoseconds(0);
  app.folder = dir.path() / "a";
  ++app.file_tree_wanted;
  folder_scan_step(app, scanner);
  scanner.wait_for(app.file_tree_wanted, kForever);
  app.folder = dir.path() / "b";
  ++app.file_tree_wanted;  // asked before the first listing was taken
  folder_scan_step(app, scanner);
  scanner.wait_for(app.file_tree_wanted, kForever);
  app.dropped_file_trees.push_back({FileNode{"old.md", dir.path() / "old.md"}});
  folder_scan_step(app, scanner);
  EXPECT_EQ(names(app.file_tree), std::vector<std::string>{"two.md"});
  EXPECT_EQ(app.file_tree_listed, app.file_tree_wanted);
  EXPECT_TRUE(app.dropped_file_trees.empty());  // handed to the scanner's thread
}

}  // namespace
}  // namespace ondrel
