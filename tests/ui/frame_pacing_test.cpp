/*
 * Table-driven tests of the loop's pacing decisions. `event_wait` and `decide_frame` take a
 * `FrameDemand` and give how to wait for events, whether to draw, and how many settle frames
 * remain. `after_frame` takes a `DrawnFrame` and gives whether to present it and whether to close.
 */
#include "ui/frame_pacing.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

// `settle_after` is the settle count `decide_frame` returns; `wait_seconds` matters only when
// `wait` is Timeout.
struct DemandCase {
  std::string what;
  FrameDemand demand;
  EventWait::Kind wait;
  double wait_seconds;
  bool draw;
  int settle_after;
};

TEST(FramePacing, DecidesHowToWaitAndWhetherToDraw) {
  // Read from the cases, a `FrameDemand` lists settle frames left, input, repaint request, timer
  // due time (empty for none), then the current time. For example, a timer due at 0.5 at time 0.2
  // waits with a Timeout of 0.3. Input resets settling to `kSettleFrames - 1` after the frame it
  // draws, and two settle frames left become 1.
  const DemandCase cases[] = {
      {"nothing happens: sleep until an event", {0, false, false, {}, 5.0}, EventWait::Forever, 0, false, 0},
      {"input starts the settle frames", {0, true, false, {}, 5.0}, EventWait::Poll, 0, true, kSettleFrames - 1},
      {"input during settling starts them again", {1, true, false, {}, 0.01}, EventWait::Poll, 0, true,
       kSettleFrames - 1},
      {"settle frames run out one by one", {2, false, false, {}, 0.01}, EventWait::Poll, 0, true, 1},
      {"the last settle frame", {1, false, false, {}, 0.01}, EventWait::Poll, 0, true, 0},
      {"a repaint request (a moving animation, a finished picture)",
       {0, false, true, {}, 0.01},
       EventWait::Poll,
       0,
       true,
       0},
      {"a timer not yet due: sleep at most until it", {0, false, false, 0.5, 0.2}, EventWait::Timeout, 0.3, false,
       0},
      {"a timer due now", {0, false, false, 0.5, 0.5}, EventWait::Poll, 0, true, 0},
      {"a timer overdue", {0, false, false, 0.0, 2.0}, EventWait::Poll, 0, true, 0},
      {"a timer does not delay settle frames", {2, false, false, 10.0, 0.0}, EventWait::Poll, 0, true, 1},
  };
  for (const DemandCase& c : cases) {
    SCOPED_TRACE(c.what);
    const EventWait wait = event_wait(c.demand);
    EXPECT_EQ(wait.kind, c.wait);
    // For Poll and Forever the expected seconds are 0 and not compared.
    if (c.wait == EventWait::Timeout) {
      EXPECT_NEAR(wait.seconds, c.wait_seconds, 1e-9);
    }
    const FrameDecision decision = decide_frame(c.demand);
    EXPECT_EQ(decision.draw, c.draw);
    EXPECT_EQ(decision.settle, c.settle_after);
  }
}

// An idle demand sleeps forever; setting input afterwards stands for the event that wakes it, and
// the next decision must draw.
TEST(FramePacing, AWaitForAnEventEndsInADrawWhenTheEventWasInput) {
  // The loop sleeps, input arrives while it sleeps, and the next decision draws.
  FrameDemand idle{0, false, false, {}, 1.0};
  EXPECT_EQ(event_wait(idle).kind, EventWait::Forever);
  idle.input = true;
  EXPECT_TRUE(decide_frame(idle).draw);
}

struct AfterCase {
  std::string what;
  DrawnFrame frame;
  bool present;
  bool close;
};

TEST(FramePacing, DecidesAfterAFrameWhetherToShowItAndWhetherToClose) {
  // Read from the cases, a `DrawnFrame` lists whether a frame was already shown, whether fonts are
  // still pending, the frame count, and whether close was asked. A close request never presents in
  // these cases. A frame with pending fonts is held back until the count reaches `kStartupFrames`.
  const AfterCase cases[] = {
      {"a complete first frame is shown", {false, false, 1, false}, true, false},
      {"a first frame with stand-in fonts is drawn again", {false, true, 1, false}, false, false},
      {"start-up frames are held back only so long", {false, true, kStartupFrames, false}, true, false},
      {"after the first shown frame every frame is shown", {true, true, 9, false}, true, false},
      {"a close in a shown frame ends the loop", {true, false, 9, true}, false, true},
      {"a close in a hidden start-up frame ends the loop too", {false, true, 1, true}, false, true},
      {"a close in the first complete frame ends the loop", {false, false, 1, true}, false, true},
  };
  for (const AfterCase& c : cases) {
    SCOPED_TRACE(c.what);
    const AfterFrame after = after_frame(c.frame);
    EXPECT_EQ(after.present, c.present);
    EXPECT_EQ(after.close, c.close);
  }
}

}  // namespace
}  // namespace ui
