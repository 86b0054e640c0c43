#pragma once
// Linux: work that may run away (the SVG library on a hostile drawing) runs
// in a small program of the program's own, under limits, so that it can be
// ended where a library call cannot. Another system gives no helper program
// (`helper_program` none), and whatever asked for one fails as it would on
// bad data.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace ondrel::platform {

struct HelperLimits {
  std::chrono::seconds cpu{1};               // of processor time
  std::uint64_t address_space = 256u << 20;  // bytes of memory it may map
  std::chrono::milliseconds wall{2000};      // from start to end, however it spends them
  std::size_t max_output = 4096;             // bytes; more is no answer
};

struct FreeBytes {
  void operator()(std::uint8_t* p) const { std::free(p); }
};

// What the helper wrote, in an allocation of `std::malloc` (so it can be
// handed on without a copy).
struct HelperOutput {
  std::unique_ptr<std::uint8_t, FreeBytes> bytes;
  std::size_t size = 0;
};

// The program named `name` in the running program's own folder, or none when
// that folder cannot be known.
std::optional<fs::path> helper_program(std::string_view name);

// Starts `program` with `arguments` (no shell, no search of PATH) with
// standard input from /dev/null, standard output `output_fd`, this process's
// standard error, `extra_fd` (when given) as descriptor 3 and no other
// descriptor, every signal at its default and unblocked; its process id, or
// the system's reason when it could not be started.
Result<pid_t> spawn_program(const fs::path& program, const std::vector<std::string>& arguments, int output_fd,
                            int extra_fd = -1);

// Why a helper's run ended.
enum class HelperEnd {
  Answered,       // exited with status 0; its output is whole
  NotStarted,     // could not be started
  ExitedBadly,    // exited with another status (running out of memory ends most so)
  Signalled,      // ended by a signal other than the processor-time limit's
  ProcessorTime,  // ran past its processor time
  TooMuchOutput,  // wrote more than allowed
  OutputFailed,   // its output could not be read
  ClockTime,      // still running at the wall-clock limit
  Cancelled,      // still running when `cancel` became true
};

struct HelperRun {
  HelperEnd end = HelperEnd::NotStarted;
  std::optional<HelperOutput> output;  // when it answered
};

// Runs `program` with `arguments` (no shell, no search of PATH, standard
// input from /dev/null, nothing of this process open in it but its standard
// error) under `limits`, set before its first instruction, and gives what it
// wrote on standard output once it exited with status 0, else why it did
// not answer. A helper still running at the wall-clock limit or when
// `cancel` became true is killed and reaped before this returns, within a
// few milliseconds of `cancel`.
HelperRun run_helper(const fs::path& program, const std::vector<std::string>& arguments, const HelperLimits& limits,
                     const std::atomic<bool>& cancel);

}  // namespace ondrel::platform
