#pragma once
// The Markdown step of the frame: hands a changed document to the Markdown
// worker, waits a little for it and swaps every finished change into the
// preview model and the outline.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/app.hpp"
#include "ui/context.hpp"
#include "documents/markdown_worker.hpp"

namespace ondrel {

// The Markdown step's own books, kept by the program beside its one `App`:
// the worker thread, started by the first frame that needs it, and what was
// last handed to it.
struct MarkdownStep {
  std::shared_ptr<MarkdownWorker> worker;
  // Knows the revision whose text was handed over last.
  DocumentFollower handed;
  // The worker let go of its copy of the text of revision `handed`: the
  // next handover is the whole text, with the edit since.
  bool let_go = false;
  // Whether the worker was last told to build the preview's blocks, which
  // only a shown preview needs.
  bool preview_built = true;
  // A whole text handed over before; once the worker let go of it, it takes
  // the next copy, so a long text is copied into memory already in use.
  std::vector<std::shared_ptr<std::string>> snapshots;
  // How long a frame waits for the parse it just handed over before it
  // draws the model it has; infinity waits until the parse is done (tests).
  double wait_seconds = 0.004;
  // The status as the last step left it, and the revision that was current
  // when a command was last seen to have reported, and the time then: the
  // parses up to it hold their note about large tables back until that
  // report has stood a while.
  StatusMessage status_seen;
  std::uint64_t reported_revision = 0;
  double reported_at = 0;
  // The revision whose tables were newly found over the limit while its
  // command's report stood (0: none): the note shows once the report has
  // stood `kReportStands` seconds, or with the parse of the next edit.
  std::uint64_t held_note = 0;
  static constexpr double kReportStands = 2.0;
};

// Waits at most `step.wait_seconds`, and only when the worker was idle.
void markdown_step(App& app, MarkdownStep& step, ui::Context& ctx);
// After the frame's step, for a preview switched on since (the top bar's
// switch): builds its blocks so the panel shows them in this frame, with
// the same bounded wait.
void build_switched_on_preview(App& app, MarkdownStep& step, ui::Context& ctx);

}  // namespace ondrel
