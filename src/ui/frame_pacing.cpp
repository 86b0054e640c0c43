/*
 * Turns what the loop knows into its choices: how to wait for events, whether to draw a frame, and
 * whether a drawn frame is shown or ends the loop.
 */
#include "ui/frame_pacing.hpp"

#include <algorithm>

namespace ui {

EventWait event_wait(const FrameDemand& d) {
  if (d.settle > 0 || d.repaint || d.input) return {EventWait::Poll, 0};
  if (d.timer) {
    const double left = *d.timer - d.since_frame;
    return left > 0 ? EventWait{EventWait::Timeout, left} : EventWait{EventWait::Poll, 0};
  }
  return {EventWait::Forever, 0};
}

FrameDecision decide_frame(const FrameDemand& d) {
  // Input restarts the count at kSettleFrames, so the frame is drawn and 2 settle frames stay due
  // (3 - 1).
  const int settle = d.input ? kSettleFrames : d.settle;
  const bool timer_due = d.timer && *d.timer <= d.since_frame;
  if (settle <= 0 && !d.repaint && !timer_due) return {false, settle};
  return {true, std::max(0, settle - 1)};
}

AfterFrame after_frame(const DrawnFrame& f) {
  if (f.should_close) return {false, true};
  const bool hold = !f.presented_before && f.fonts_pending && f.frame_count < kStartupFrames;
  return {!hold, false};
}

}  // namespace ui
