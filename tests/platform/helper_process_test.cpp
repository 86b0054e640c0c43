/*
 * Runs shell scripts and programs through run_helper and checks what comes back. Output is given
 * only when a helper exited well within its limits; otherwise there is no output and `end` gives
 * the reason. run_shell wraps a script as /bin/sh -c with a shared cancel flag that is never set.
 * run_script turns the returned byte buffer into a string, where nullopt means no output. Further
 * cases check the limits a helper sees at its first instruction, cancellation from another thread,
 * and where helper_program looks for a helper.
 */
#include "platform/helper_process.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ondrel::platform {
namespace {

using namespace std::chrono_literals;

// The helper stood in for by a shell script.
HelperRun run_shell(const std::string& script, HelperLimits limits = {}, const std::atomic<bool>* cancel = nullptr) {
  // A function-local static, so the reference handed to run_helper outlives the call when no
  // cancel flag is given. It is never set, so such runs end only on their own or by a limit.
  static const std::atomic<bool> never{false};
  return run_helper("/bin/sh", {"-c", script}, limits, cancel ? *cancel : never);
}

std::optional<std::string> run_script(const std::string& script, HelperLimits limits = {}) {
  const HelperRun run = run_shell(script, limits);
  if (!run.output) return std::nullopt;
  // The length comes from size, not from a terminator, so embedded zero bytes survive, as the
  // "a\0b" check needs.
  return std::string(reinterpret_cast<const char*>(run.output->bytes.get()), run.output->size);
}

TEST(HelperProcess, GivesWhatAHelperWroteWhenItExitedWell) {
  EXPECT_EQ(run_script("printf 'a\\0b'"), std::string("a\0b", 3));
  EXPECT_EQ(run_script("true"), "");
  // Exactly as much as allowed.
  EXPECT_EQ(run_script("head -c 4096 /dev/zero")->size(), 4096u);
  // Standard input is empty, not the program's.
  EXPECT_EQ(run_script("cat"), "");
}

TEST(HelperProcess, AnythingButAWholeAnswerWithinTheLimitsGivesNoneAndWhy) {
  struct Case {
    const char* what;
    std::string script;
    HelperLimits limits;
    HelperEnd end;
  };
  const Case cases[] = {
      {"failed", "printf abc; exit 1", {}, HelperEnd::ExitedBadly},
      {"killed", "printf abc; kill -KILL $$", {}, HelperEnd::Signalled},
      {"wrote too much", "head -c 4097 /dev/zero", {}, HelperEnd::TooMuchOutput},
      {"ran past its processor time", "while :; do :; done", {.cpu = 1s, .wall = 20s}, HelperEnd::ProcessorTime},
      {"ran past the clock", "exec sleep 30", {.wall = 100ms}, HelperEnd::ClockTime},
      {"closed its output and ran on", "exec >&- sleep 30", {.wall = 100ms}, HelperEnd::ClockTime},
      // The shell falls over when an allocation fails.
      {"ran out of memory",
       "x=$(head -c 100000000 /dev/zero | tr '\\000' a); printf done",
       {.address_space = 64u << 20},
       HelperEnd::Signalled},
  };
  for (const Case& c : cases) {
    const HelperRun run = run_shell(c.script, c.limits);
    EXPECT_EQ(run.output.has_value(), false) << c.what;
    EXPECT_EQ(run.end, c.end) << c.what;
  }
  // A path that cannot be executed ends as NotStarted, not ExitedBadly, and also gives no output.
  EXPECT_EQ(run_helper("/no/such/helper", {}, {}, std::atomic<bool>{false}).end, HelperEnd::NotStarted);
}

// The limits hold from the helper's first instruction, not from some moment
// after it began: it reads them as the first thing it does.
TEST(HelperProcess, TheLimitsHoldWhenTheHelperStarts) {
  // 3s shows as soft 3 and hard 4 in /proc/self/limits, and 200 << 20 = 209715200 bytes for both
  // address-space values. The core-size check expects 0 although these limits set no core field.
  const HelperLimits limits{.cpu = 3s, .address_space = 200u << 20};
  // Twenty runs, so limits applied only some time after the helper began would likely show in at
  // least one of them.
  for (int run = 0; run < 20; ++run) {
    const auto output = run_helper("/bin/cat", {"/proc/self/limits"}, limits, std::atomic<bool>{false}).output;
    ASSERT_TRUE(output);
    const std::string text(reinterpret_cast<const char*>(output->bytes.get()), output->size);
    EXPECT_THAT(text, ::testing::ContainsRegex("Max cpu time +3 +4 +seconds"));
    EXPECT_THAT(text, ::testing::ContainsRegex("Max address space +209715200 +209715200 +bytes"));
    EXPECT_THAT(text, ::testing::ContainsRegex("Max core file size +0 +0 +bytes"));
  }
}

TEST(HelperProcess, ACancelledRunEndsTheHelper) {
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    // The 50 ms delay lets the helper start before the flag is set, so the run must notice the
    // flag while it waits, not only on entry.
    std::this_thread::sleep_for(50ms);
    cancel = true;
  });
  // Without the cancel it would end well after a minute.
  EXPECT_EQ(run_shell("exec sleep 60", {.wall = 120s}, &cancel).end, HelperEnd::Cancelled);
  canceller.join();
}

TEST(HelperProcess, IsLookedForBesideTheRunningProgram) {
  const auto program = helper_program("some-helper");
  ASSERT_TRUE(program);
  EXPECT_EQ(program->filename(), "some-helper");
  // fs::equivalent compares the files rather than their spellings, so links or dots in either path
  // do not matter.
  EXPECT_TRUE(fs::equivalent(program->parent_path(), fs::canonical("/proc/self/exe").parent_path()));
}

}  // namespace
}  // namespace ondrel::platform
