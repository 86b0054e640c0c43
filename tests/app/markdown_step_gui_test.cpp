#include <gtest/gtest.h>

#include "app/app_frames.hpp"
#include "app/frame_update.hpp"
#include "documents/block_hash.hpp"
#include "documents/markdown_worker.hpp"
#include "documents/outline_builder.hpp"
#include "documents/preview_builder.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

// Waits, through the worker, until it has finished the current revision.
void wait_for_worker(AppFrames& f) {
  ASSERT_TRUE(f.app.markdown.worker);
  f.app.markdown.worker->wait_for(f.app.revision, std::chrono::nanoseconds::max());
}

TEST(MarkdownStep, AParseNotReadyInTimeShowsInALaterFrameThatItAsksFor) {
  AppFrames f;
  f.frame();
  f.app.markdown.wait_seconds = 0;  // never wait: the frame draws what it has
  const std::vector<Block> before = f.app.preview_blocks;
  f.app.document = "# New\n\ntext\n";
  ++f.app.revision;
  f.frame();
  EXPECT_EQ(f.app.document, "# New\n\ntext\n");
  wait_for_worker(f);
  // The finished parse asks for the frame that shows it.
  EXPECT_TRUE(f.ctx.repaint_requested());
  f.frame();
  EXPECT_EQ(f.app.parsed_revision, f.app.revision);
  EXPECT_EQ(f.app.preview_blocks, build_preview(f.app.document));
  EXPECT_EQ(f.app.outline, build_outline(f.app.document));
}

TEST(MarkdownStep, EditsInARowEndInTheModelOfTheLastText) {
  AppFrames f;
  f.app.markdown.wait_seconds = 0;
  std::string text;
  for (int i = 0; i < 300; ++i) text += "## Part " + std::to_string(i) + "\n\nwords of part " + std::to_string(i) + "\n\n";
  f.app.document = text;
  f.frame();
  for (int i = 0; i < 40; ++i) {
    f.app.document.insert(f.app.document.size() / 2 + static_cast<std::size_t>(i), i % 7 == 0 ? "\n\n# " : "x");
    ++f.app.revision;
    f.frame();  // some of these texts are never parsed: the latest wins
  }
  wait_for_worker(f);
  f.frame();
  EXPECT_EQ(f.app.parsed_revision, f.app.revision);
  EXPECT_EQ(f.app.preview_blocks, build_preview(f.app.document));
  EXPECT_EQ(f.app.outline, build_outline(f.app.document));
  ASSERT_EQ(f.app.preview_keys.size(), f.app.preview_blocks.size());
  for (std::size_t i = 0; i < f.app.preview_keys.size(); ++i) {
    EXPECT_EQ(f.app.preview_keys[i], block_hash(f.app.preview_blocks[i]));
  }
}

TEST(MarkdownStep, TheEditorEditingOperationsAndCommandsBumpTheRevision) {
  AppFrames f;
  f.frame();
  const std::uint64_t start = f.app.revision;
  f.app.selection = Selection{0, 0};
  f.press_ctrl(GLFW_KEY_B);  // wraps the placeholder
  f.frame();
  EXPECT_GT(f.app.revision, start);
  EXPECT_EQ(f.app.parsed_revision, f.app.revision);
  const std::uint64_t wrapped = f.app.revision;
  f.frame();
  EXPECT_EQ(f.app.revision, wrapped);  // a frame without a change keeps it
}

TEST(MarkdownStep, ACopyOfTheAppBuildsItsOwnModel) {
  AppFrames f;
  f.frame();
  App copy = f.app;
  EXPECT_FALSE(copy.markdown.worker);
  EXPECT_EQ(copy.preview_blocks, f.app.preview_blocks);
}

TEST(MarkdownWorker, ClosingWithAParseInFlightReturnsAndLosesNothing) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "- item " + std::to_string(i) + "\n";
  const auto snapshot = std::make_shared<const std::string>(text);
  {
    MarkdownWorker worker([] {});
    worker.submit(1, snapshot);
  }  // gone while it may still be parsing
  EXPECT_EQ(*snapshot, text);
  MarkdownWorker worker([] {});
  worker.submit(1, snapshot);
  EXPECT_TRUE(worker.wait_for(1, std::chrono::nanoseconds::max()));
  const auto results = worker.take();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].change.full);
  EXPECT_EQ(results[0].change.blocks.inserted, build_preview(text));
}

}  // namespace
}  // namespace ondrel
