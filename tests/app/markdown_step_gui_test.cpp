/*
 * Drives Markdown parsing from edits to the shown model, both through whole frames of the program
 * and against a lone MarkdownWorker. Each document change bumps a revision and is handed to the
 * worker as a whole text or as an edit. The worker's finished changes are taken and applied in
 * order to the preview blocks, their keys and the outline, and parsed_revision records how far
 * that model has got. Every test compares the result with build_preview and build_outline run on
 * the final text. The worker lets go of a long text when idle, and asks for the whole text again
 * through take_text_request when it cannot apply an edit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "ui/response.hpp"
#include "ui/run_probe.hpp"
#include "labels/labels.hpp"
#include "documents/block_hash.hpp"
#include "documents/markdown_worker.hpp"
#include "documents/outline_builder.hpp"
#include "documents/preview_builder.hpp"
#include "documents/text_edits.hpp"
#include "documents/word_count.hpp"
#include "app/app_frames.hpp"
#include "app/frame_update.hpp"

namespace ondrel {
namespace {

using test::AppFrames;

// Waits, through the worker, until it has finished the current revision.
void wait_for_worker(AppFrames& f) {
  // Without a worker this fails and returns from the helper. The largest duration leaves the wait
  // with no practical time limit.
  ASSERT_TRUE(f.markdown.worker);
  f.markdown.worker->wait_for(f.app.document.revision(), std::chrono::nanoseconds::max());
}

TEST(MarkdownStep, AParseNotReadyInTimeShowsInALaterFrameThatItAsksFor) {
  AppFrames f;
  f.app.settings.show_preview_panel = true;
  f.frame();
  f.markdown.wait_seconds = 0;  // never wait: the frame draws what it has
  const std::vector<Block> before = f.app.preview_blocks;
  replace_document(f.app, "# New\n\ntext\n");
  f.frame();
  EXPECT_EQ(f.app.document.text(), "# New\n\ntext\n");
  // The finished result is not applied until the next frame, which is why one more frame follows.
  wait_for_worker(f);
  // The finished parse asks for the frame that shows it.
  EXPECT_TRUE(f.ctx.repaint_requested());
  f.frame();
  EXPECT_EQ(f.app.parsed_revision, f.app.document.revision());
  EXPECT_EQ(f.app.preview_blocks, build_preview(f.app.document.text()));
  EXPECT_EQ(f.app.outline, build_outline(f.app.document.text()));
}

// Three hundred parts make the parse long enough that later edits are handed over while an earlier
// one is still being parsed.
TEST(MarkdownStep, EditsInARowEndInTheModelOfTheLastText) {
  AppFrames f;
  f.app.settings.show_preview_panel = true;
  f.markdown.wait_seconds = 0;
  std::string text;
  for (int i = 0; i < 300; ++i) text += "## Part " + std::to_string(i) + "\n\nwords of part " + std::to_string(i) + "\n\n";
  f.app.document.replace(text);
  f.frame();
  for (int i = 0; i < 40; ++i) {
    // Each insertion lands one place further right of the middle. i = 0, 7, 14 … insert the start
    // of a heading, which changes the outline; the others insert a single letter.
    splice_document(f.app, f.app.document.size() / 2 + static_cast<std::size_t>(i), 0, i % 7 == 0 ? "\n\n# " : "x");
    f.frame();  // some of these texts are never parsed: the latest wins
  }
  wait_for_worker(f);
  f.frame();
  EXPECT_EQ(f.app.parsed_revision, f.app.document.revision());
  EXPECT_EQ(f.app.preview_blocks, build_preview(f.app.document.text()));
  EXPECT_EQ(f.app.outline, build_outline(f.app.document.text()));
  // The keys run parallel to the blocks, one block_hash per block.
  ASSERT_EQ(f.app.preview_keys.size(), f.app.preview_blocks.size());
  for (std::size_t i = 0; i < f.app.preview_keys.size(); ++i) {
    EXPECT_EQ(f.app.preview_keys[i], block_hash(f.app.preview_blocks[i]));
  }
}

// A hidden preview keeps no model; shown, it has its model in the frame
// that shows it, and hidden again it lets go of it. The outline is kept
// throughout.
TEST(MarkdownStep, OnlyAShownPreviewKeepsItsBlocks) {
  AppFrames f;
  replace_document(f.app, "# One\n\ntext\n\n- item\n");
  f.frame();
  // The preview panel is left off here, so no blocks are built, though the outline is.
  EXPECT_TRUE(f.app.preview_blocks.empty());
  EXPECT_EQ(f.app.outline, build_outline(f.app.document.text()));
  splice_document(f.app, f.app.document.size(), 0, "\n## Two\n");
  f.frame();
  EXPECT_TRUE(f.app.preview_blocks.empty());
  EXPECT_EQ(f.app.outline, build_outline(f.app.document.text()));

  f.app.settings.show_preview_panel = true;
  f.frame();
  // Switching the preview on fills its blocks in that same frame.
  EXPECT_EQ(f.app.preview_blocks, build_preview(f.app.document.text()));
  EXPECT_EQ(f.app.preview_keys.size(), f.app.preview_blocks.size());
  splice_document(f.app, 0, 0, "Lead\n\n");
  f.frame();
  EXPECT_EQ(f.app.preview_blocks, build_preview(f.app.document.text()));

  f.app.settings.show_preview_panel = false;
  f.frame();
  EXPECT_TRUE(f.app.preview_blocks.empty());
  EXPECT_TRUE(f.app.preview_keys.empty());
  EXPECT_EQ(f.app.outline, build_outline(f.app.document.text()));
  // The outline kept being parsed while the preview was hidden, so the parsed revision has not
  // fallen behind.
  EXPECT_EQ(f.app.parsed_revision, f.app.document.revision());
}

// The top bar's switch is drawn after the frame's Markdown step, yet the
// preview it opens shows its blocks in the click's own frame.
TEST(MarkdownStep, APreviewSwitchedOnInTheTopBarShowsItsBlocksInTheClicksFrame) {
  AppFrames f;
  replace_document(f.app, "# Heading\n\nwords of the preview\n");
  ui::record_items(f.ctx, true);
  f.frame();
  const ui::ItemRecord* button = ui::find_item(f.ctx, labels_for(Language::English)[label::kPreview]);
  ASSERT_NE(button, nullptr);
  f.click(button->response.rect.GetCenter());
  ASSERT_TRUE(f.app.settings.show_preview_panel);
  EXPECT_EQ(f.app.preview_blocks, build_preview(f.app.document.text()));
  // The preview is taken to fill the rightmost 430 points. A paragraph whose pen lies right of
  // that is the preview's copy, not the editor's identical words.
  const float preview_left = f.ctx.io().DisplaySize.x - 430;
  bool drawn = false;
  for (const auto& run : ui::test::drawn_texts())
    drawn |= run.text == "words of the preview" && run.pen.x > preview_left;
  EXPECT_TRUE(drawn) << "the preview's paragraph is not drawn in the click's frame";
}

TEST(MarkdownStep, TheEditorEditingOperationsAndCommandsBumpTheRevision) {
  AppFrames f;
  f.frame();
  const std::uint64_t start = f.app.document.revision();
  // An empty selection at the start, so Ctrl+B has no text to wrap.
  f.app.selection = Selection{0, 0};
  f.press_ctrl(GLFW_KEY_B);  // wraps the placeholder
  f.frame();
  EXPECT_GT(f.app.document.revision(), start);
  // The frame after the command has already caught up with the new revision.
  EXPECT_EQ(f.app.parsed_revision, f.app.document.revision());
  const std::uint64_t wrapped = f.app.document.revision();
  f.frame();
  EXPECT_EQ(f.app.document.revision(), wrapped);  // a frame without a change keeps it
}

// The editor's keystrokes, undo included, reach the worker and the word
// count as edits: after each, the preview, outline and count are those of
// the whole text.
TEST(MarkdownStep, KeystrokesReachTheModelAndTheCountAsEdits) {
  AppFrames f;
  f.app.settings.show_preview_panel = true;
  replace_document(f.app, "# Title\n\nfirst paragraph of words\n\n- item\n- item two\n\nlast words\n");
  f.frame();
  f.click({700, 120});  // into the editor
  // A step is either a typed character or a key with its modifiers; the unused part is 0.
  const struct {
    char32_t typed;
    int key;
    int mods;
  } steps[] = {{U'x', 0, 0},  {0, GLFW_KEY_ENTER, 0}, {0, GLFW_KEY_ENTER, 0},     {U'#', 0, 0},
               {U' ', 0, 0},  {U'\u4e2d', 0, 0},      {0, GLFW_KEY_BACKSPACE, 0}, {0, GLFW_KEY_Z, ui::kModCtrl},
               {U'-', 0, 0},  {U' ', 0, 0},           {0, GLFW_KEY_BACKSPACE, 0}, {0, GLFW_KEY_DELETE, 0}};
  for (const auto& step : steps) {
    // A fresh follower, seeded with the revision from before the step, so catch_up reports only
    // what this step changed.
    DocumentFollower follower;
    follower.saw(f.app.document.revision());
    // A step can queue a character, a key press, or both when both fields are set.
    if (step.typed != 0) f.ctx.input().chars.push_back(step.typed);
    if (step.key != 0) f.ctx.input().key_presses.push_back({step.key, step.mods});
    f.frame();
    const DocumentFollower::Change change = follower.catch_up(f.app.document);
    ASSERT_TRUE(change.any) << step.key;
    EXPECT_TRUE(change.edit) << "the editor noted no edit";
    f.frame();  // hands it over, and the bar counts it
    EXPECT_EQ(f.app.parsed_revision, f.app.document.revision());
    EXPECT_EQ(f.app.preview_blocks, build_preview(f.app.document.text())) << f.app.document.text();
    EXPECT_EQ(f.app.outline, build_outline(f.app.document.text())) << f.app.document.text();
    // The count is formatted as the status bar formats it, then looked for among the texts drawn
    // in the frame.
    const std::string count = word_count_text(count_words(f.app.document.text()), Language::English);
    const auto texts = ui::test::drawn_texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& run) { return run.text == count; }))
        << count << " for " << f.app.document.text();
  }
}

// The model that a worker's finished changes build, applied in order as the
// Markdown step applies them.
struct AppliedModel {
  // These three vectors start empty and are filled only by apply_change, just as the frame's model
  // is.
  std::vector<Block> blocks;
  std::vector<std::uint64_t> keys;
  std::vector<OutlineEntry> outline;

  std::vector<MarkdownWorker::Result> take_from(MarkdownWorker& worker) {
    // take hands back every result waiting since the last call, so applying them in their order
    // keeps the splices consistent.
    std::vector<MarkdownWorker::Result> results = worker.take();
    for (MarkdownWorker::Result& r : results) apply_change(r.change, blocks, keys, outline);
    return results;
  }
};

// Edits handed over one after another, some waiting together: the model of
// the edited text, spliced rather than built whole.
TEST(MarkdownWorker, EditsHandedOverGiveTheModelOfTheEditedText) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "## Part " + std::to_string(i) + "\n\nwords " + std::to_string(i) + "\n\n";
  // The empty callback stands where a frame would otherwise be requested; no frames run here.
  MarkdownWorker worker([] {});
  worker.submit(1, std::make_shared<const std::string>(text));
  ASSERT_TRUE(worker.wait_for(1, std::chrono::nanoseconds::max()));
  AppliedModel model;
  const auto apply = [&] { return model.take_from(worker); };
  apply();
  std::uint64_t revision = 1;
  for (int i = 0; i < 30; ++i) {
    // Each edit lands seven characters past the last. It replaces i % 3 characters (0, 1 or 2);
    // for i = 5 that is two characters replaced by a new heading.
    const std::size_t at = text.size() / 3 + static_cast<std::size_t>(i) * 7;
    const std::string inserted = i % 5 == 0 ? "\n\n# New\n\n" : "y";
    text.replace(at, i % 3, inserted);
    worker.submit_edit(++revision, {at, static_cast<std::size_t>(i % 3), inserted});
    // Only every fourth edit (i = 0, 4, 8 …) is waited for. The edits in between pile up and are
    // taken together.
    if (i % 4 == 0) {
      ASSERT_TRUE(worker.wait_for(revision, std::chrono::nanoseconds::max()));
      const auto results = apply();
      ASSERT_FALSE(results.empty());
      // full false shows that the edits were spliced into the model rather than parsed from the
      // whole text.
      EXPECT_FALSE(results.back().change.full);
    }
  }
  ASSERT_TRUE(worker.wait_for(revision, std::chrono::nanoseconds::max()));
  apply();
  EXPECT_FALSE(worker.take_failure());
  EXPECT_EQ(model.blocks, build_preview(text));
  EXPECT_EQ(model.outline, build_outline(text));
}

TEST(MarkdownWorker, AnEditOutsideItsTextIsReportedAndTheWholeTextMendsIt) {
  MarkdownWorker worker([] {});
  worker.submit(1, std::make_shared<const std::string>("# one\n"));
  ASSERT_TRUE(worker.wait_for(1, std::chrono::nanoseconds::max()));
  worker.take();
  EXPECT_FALSE(worker.take_text_request().needed);
  // Position 100 lies past the end of the six-character text, so the edit cannot be applied.
  worker.submit_edit(2, {100, 0, "x"});
  ASSERT_TRUE(worker.wait_for(2, std::chrono::nanoseconds::max()));
  EXPECT_TRUE(worker.take_failure());
  const MarkdownWorker::TextRequest request = worker.take_text_request();
  EXPECT_TRUE(request.needed);
  // known 0 means the worker holds no revision to build on. In the idle case, known is instead the
  // last revision it had.
  EXPECT_EQ(request.known, 0u) << "lost, not let go";
  EXPECT_FALSE(worker.take_text_request().needed);  // asked once
  // Submitting the whole text is what mends the worker after the failure.
  worker.submit(3, std::make_shared<const std::string>("# two\n"));
  ASSERT_TRUE(worker.wait_for(3, std::chrono::nanoseconds::max()));
  const auto results = worker.take();
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results.back().revision, 3u);
  EXPECT_EQ(results.back().change.outline.inserted, build_outline("# two\n"));
}

// Over a mebibyte of headings and paragraphs.
std::string long_text() {
  std::string text;
  // Grows until it passes 2^20 + 1000 bytes, the loop checking the size before each part.
  for (int i = 0; text.size() < (1u << 20) + 1000; ++i)
    text += "## Part " + std::to_string(i) + "\n\nsome words of part " + std::to_string(i) + "\n\n";
  return text;
}

// Until the worker asks for the whole text; what it asked.
MarkdownWorker::TextRequest await_text_request(MarkdownWorker& worker) {
  // Polls up to 1000 times at 10 ms, about ten seconds, before giving up and returning a
  // default-built request.
  for (int i = 0; i < 1000; ++i) {
    const MarkdownWorker::TextRequest request = worker.take_text_request();
    if (request.needed) return request;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

TEST(MarkdownWorker, AnIdleWorkerLetsGoOfALongTextAndGoesOnFromTheEditSince) {
  std::string text = long_text();
  // The second argument is the idle time after which the worker lets go of the text.
  MarkdownWorker worker([] {}, std::chrono::milliseconds(10));
  worker.submit(1, std::make_shared<const std::string>(text));
  ASSERT_TRUE(worker.wait_for(1, std::chrono::nanoseconds::max()));
  AppliedModel model;
  const auto apply = [&] { return model.take_from(worker); };
  apply();
  struct Case {
    const char* what;
    std::optional<TextEdit> edit;  // handed with the whole text; the real one when set
    bool full;
  };
  const Case cases[] = {
      {"with the edit since", TextEdit{}, false},
      {"without an edit", std::nullopt, true},
      {"with an edit that does not fit", TextEdit{0, 5, 0}, true},
  };
  std::uint64_t revision = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts only after the worker has let go again, so every submission follows a
    // request.
    const MarkdownWorker::TextRequest request = await_text_request(worker);
    ASSERT_TRUE(request.needed);
    // The request names the last revision the worker parsed, the one an edit would be applied on.
    EXPECT_EQ(request.known, revision);
    const std::size_t at = text.size() / 2;
    const std::string inserted = "\n\n# New heading\n\n";
    text.insert(at, inserted);
    std::optional<TextEdit> edit = c.edit;
    if (edit && !c.full) edit = TextEdit{at, 0, inserted.size()};
    worker.submit(++revision, std::make_shared<const std::string>(text), edit);
    ASSERT_TRUE(worker.wait_for(revision, std::chrono::nanoseconds::max()));
    const auto results = apply();
    // One submission, one result, whether spliced or full.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].change.full, c.full);
    EXPECT_FALSE(worker.take_failure());
    EXPECT_EQ(model.blocks, build_preview(text));
    EXPECT_EQ(model.outline, build_outline(text));
  }
}

TEST(MarkdownStep, AnEditAfterTheWorkerLetGoOfTheTextEndsInItsModel) {
  AppFrames f;
  f.app.settings.show_preview_panel = true;
  // The worker is replaced by one that lets go after 10 ms. Its callback requests repaints from
  // the worker's thread.
  f.markdown.worker = std::make_shared<MarkdownWorker>(f.ctx.repaint_from_any_thread(), std::chrono::milliseconds(10));
  replace_document(f.app, long_text());
  f.frame();
  wait_for_worker(f);
  f.frame();
  // Frames keep running until the Markdown step records that the worker let go, for at most about
  // ten seconds.
  for (int i = 0; i < 1000 && !f.markdown.let_go; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    f.frame();
  }
  ASSERT_TRUE(f.markdown.let_go);
  f.frame();
  EXPECT_TRUE(f.markdown.let_go) << "frames without a change hand nothing over";
  splice_document(f.app, f.app.document.size() / 3, 0, "\n\n# Inserted\n\n");
  f.frame();
  // The edit's frame hands the text over again, so the worker no longer counts as let go.
  EXPECT_FALSE(f.markdown.let_go);
  wait_for_worker(f);
  f.frame();
  EXPECT_EQ(f.app.parsed_revision, f.app.document.revision());
  EXPECT_EQ(f.app.preview_blocks, build_preview(f.app.document.text()));
  EXPECT_EQ(f.app.outline, build_outline(f.app.document.text()));
}

TEST(MarkdownWorker, ClosingWithAParseInFlightReturnsAndLosesNothing) {
  std::string text;
  // Twenty thousand list items keep the parse running long enough to be in flight when the worker
  // is destroyed.
  for (int i = 0; i < 20000; ++i) text += "- item " + std::to_string(i) + "\n";
  const auto snapshot = std::make_shared<const std::string>(text);
  {
    MarkdownWorker worker([] {});
    worker.submit(1, snapshot);
  }  // gone while it may still be parsing
  // The snapshot is shared and const, so the destroyed worker leaves its text as it was.
  EXPECT_EQ(*snapshot, text);
  MarkdownWorker worker([] {});
  worker.submit(1, snapshot);
  EXPECT_TRUE(worker.wait_for(1, std::chrono::nanoseconds::max()));
  const auto results = worker.take();
  ASSERT_EQ(results.size(), 1u);
  // A new worker given the same snapshot parses it whole, from nothing.
  EXPECT_TRUE(results[0].change.full);
  EXPECT_EQ(results[0].change.blocks.inserted, build_preview(text));
}

}  // namespace
}  // namespace ondrel
