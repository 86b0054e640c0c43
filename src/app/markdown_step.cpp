#include "app/markdown_step.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "documents/incremental_markdown.hpp"
#include "documents/markdown_worker.hpp"

namespace ondrel {

namespace {

// Whole texts are handed over only when the document was replaced (edits go
// as edits), and the worker lets go of one as soon as it has copied it.
constexpr std::size_t kSnapshotBuffers = 1;

std::shared_ptr<const std::string> snapshot_of(MarkdownStep& step, std::string_view text) {
  for (std::shared_ptr<std::string>& s : step.snapshots) {
    if (s.use_count() == 1) {  // the worker holds it no more, nor will again
      s->assign(text);
      return s;
    }
  }
  auto fresh = std::make_shared<std::string>(text);
  if (step.snapshots.size() < kSnapshotBuffers) step.snapshots.push_back(fresh);
  return fresh;
}

// A preview switched on or off hands the text over again: hidden, it keeps
// no model, and shown, the whole text builds it.
void follow_preview_switch(const App& app, MarkdownStep& step) {
  if (app.settings.show_preview_panel == step.preview_built) return;
  step.preview_built = app.settings.show_preview_panel;
  step.worker->build_preview(step.preview_built);
  step.handed.saw(0);
}

// Hands the worker what changed since the last handover, and waits for it.
void hand_over(const App& app, MarkdownStep& step) {
  MarkdownWorker& worker = *step.worker;
  const Document& document = app.document;
  const DocumentFollower::Change change = step.handed.catch_up(document);
  if (!change.any) return;
  // Only a worker that starts on this text at once can finish it in time.
  const bool idle = !worker.busy();
  const std::uint64_t revision = document.revision();
  // The worker keeps its own copy: an edit hands over only its bytes.
  if (const std::optional<TextEdit>& edit = change.edit; edit && !step.let_go) {
    worker.submit_edit(revision,
                       {edit->at, edit->removed, std::string(document.text().substr(edit->at, edit->inserted))});
  } else {
    worker.submit(revision, snapshot_of(step, document.text()), step.let_go ? change.edit : std::nullopt);
  }
  step.let_go = false;
  if (std::isinf(step.wait_seconds)) {
    worker.wait_for(revision, std::chrono::nanoseconds::max());
  } else if (idle && step.wait_seconds > 0) {
    worker.wait_for(revision, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::duration<double>(step.wait_seconds)));
  }
}

// Swaps the finished changes into the model.
void take_results(App& app, MarkdownStep& step, ui::Context& ctx) {
  MarkdownWorker& worker = *step.worker;
  std::vector<MarkdownWorker::Result> results = worker.take();
  for (MarkdownWorker::Result& r : results) {
    const bool fits = r.change.full || (r.change.blocks.at + r.change.blocks.removed <= app.preview_blocks.size() &&
                                        r.change.outline.at + r.change.outline.removed <= app.outline.size());
    if (!fits) {
      // The model is not the one the worker spliced: build it whole.
      worker.start_over();
      step.handed.saw(0);
      ctx.request_repaint();
      break;
    }
    apply_change(r.change, app.preview_blocks, app.preview_keys, app.outline);
    app.parsed_revision = r.revision;
    const bool over = r.change.tables_over_limit;
    const bool note_due = over && (!app.tables_over_limit || step.held_note != 0);
    app.tables_over_limit = over;
    step.held_note = 0;
    if (!note_due) continue;
    if (r.revision > step.reported_revision) {
      app.status = StatusMessage{StatusMessage::TablesTooLarge, {}};
    } else {
      // A command's report about this text is read first; the note follows.
      step.held_note = r.revision;
      ctx.request_repaint_after(step.reported_at + MarkdownStep::kReportStands - ctx.time());
    }
  }
  // What the changes replaced is freed on the worker, not in the frame.
  if (!results.empty()) worker.discard(std::move(results));
}

}  // namespace

void markdown_step(App& app, MarkdownStep& step, ui::Context& ctx) {
  if (!step.worker) step.worker = std::make_shared<MarkdownWorker>(ctx.repaint_from_any_thread());
  MarkdownWorker& worker = *step.worker;
  if (app.status != step.status_seen) {
    step.reported_revision = app.document.revision();
    step.reported_at = ctx.time();
    if (step.held_note != 0) ctx.request_repaint_after(MarkdownStep::kReportStands);
  } else if (step.held_note != 0 && step.held_note == app.document.revision()) {
    // Once the report has stood long enough to be read; an edit since gets
    // the note with its parse.
    if (const double left = step.reported_at + MarkdownStep::kReportStands - ctx.time(); left > 0) {
      ctx.request_repaint_after(left);
    } else {
      app.status = StatusMessage{StatusMessage::TablesTooLarge, {}};
      step.held_note = 0;
    }
  }
  if (const MarkdownWorker::TextRequest request = worker.take_text_request(); request.needed) {
    // A copy let go waits for the next change, handed over whole with the
    // edit since that copy (the worker checks it against the copy's size).
    step.let_go = request.known != 0;
    step.handed.saw(request.known);
  }
  follow_preview_switch(app, step);
  hand_over(app, step);
  take_results(app, step, ctx);
  // A buffer serves handovers in a row; an idle worker needs none, and a
  // long document's copy would stay for as long as the program runs.
  if (!worker.busy()) std::erase_if(step.snapshots, [](const auto& s) { return s.use_count() == 1; });
  if (const std::optional<std::string> failure = worker.take_failure()) {
    std::fprintf(stderr, "ondrel: the preview could not be built: %s\n", failure->c_str());
  }
  step.status_seen = app.status;
}

void build_switched_on_preview(App& app, MarkdownStep& step, ui::Context& ctx) {
  if (!step.worker || !app.settings.show_preview_panel || step.preview_built) return;
  follow_preview_switch(app, step);
  hand_over(app, step);
  take_results(app, step, ctx);
}

}  // namespace ondrel
