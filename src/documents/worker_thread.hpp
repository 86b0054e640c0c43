#pragma once
// What a documents thread shares with its owner, who may go away first:
// going away never waits for the work under way.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace ondrel {

struct WorkerState {
  std::mutex mutex;
  std::condition_variable changed;  // both ways: work for the thread, results for the owner
  std::uint64_t running = 0;        // the job under way, 0: none
  bool stopping = false;
};

// Tells the thread to stop, `drop` letting go under the lock of what waits
// or runs. An idle thread is joined; a busy one is left to end by itself,
// holding its share of the state.
template <class Drop>
void stop_worker(std::thread& thread, WorkerState& state, Drop drop) {
  bool idle = false;
  {
    std::lock_guard lock(state.mutex);
    state.stopping = true;
    drop();
    idle = state.running == 0;
  }
  state.changed.notify_all();
  if (idle) {
    thread.join();
  } else {
    thread.detach();
  }
}

// Waits until `done`, checked under the lock, at most `limit`; the maximum
// waits as long as it takes. Whether `done` held.
template <class Done>
bool wait_until_done(WorkerState& state, std::chrono::nanoseconds limit, Done done) {
  std::unique_lock lock(state.mutex);
  if (limit == std::chrono::nanoseconds::max()) {
    state.changed.wait(lock, done);
    return true;
  }
  return state.changed.wait_for(lock, limit, done);
}

}  // namespace ondrel
