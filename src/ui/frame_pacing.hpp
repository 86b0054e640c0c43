#pragma once
// When the native loop draws: the decisions of the event-driven loop as
// plain functions of what it knows, so they can be checked without a window.
// No frame is drawn while nothing happens; input is followed by a few more
// frames so hover and layout settle; the program asks for frames by a
// repaint request (a moving animation, a finished picture) or a timer.
#include <optional>

namespace ui {

// Frames drawn after input, so hover and layout changes settle.
inline constexpr int kSettleFrames = 3;
// Frames that may be drawn without being shown while the fonts settle.
inline constexpr int kStartupFrames = 4;

// What asks for a frame, as the loop sees it before deciding.
struct FrameDemand {
  int settle = 0;               // settle frames still due
  bool input = false;           // input arrived since the last decision
  bool repaint = false;         // the program asked for a frame
  std::optional<double> timer;  // seconds after the last frame until the earliest timed repaint
  double since_frame = 0;       // seconds since the last frame
};

// How the loop takes the window system's events before it decides.
struct EventWait {
  enum Kind { Poll, Timeout, Forever } kind = Poll;
  double seconds = 0;  // for Timeout
};
EventWait event_wait(const FrameDemand& demand);

// Whether to draw a frame now, and the settle frames due after it.
struct FrameDecision {
  bool draw = false;
  int settle = 0;
};
FrameDecision decide_frame(const FrameDemand& demand);

// After a frame was drawn: whether it is shown, and whether the loop ends.
// Until a start-up frame has every font it asked for it is drawn again
// instead of shown; the window's answer to a close request counts in every
// frame, shown or not.
struct AfterFrame {
  bool present = false;
  bool close = false;
};
struct DrawnFrame {
  bool presented_before = false;  // some frame was shown already
  bool fonts_pending = false;     // the atlas lacks something this frame asked for
  int frame_count = 0;            // frames drawn so far, this one included
  bool should_close = false;      // the program let the window go in this frame
};
AfterFrame after_frame(const DrawnFrame& frame);

}  // namespace ui
