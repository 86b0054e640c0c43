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
std::optional<std::string> run_script(const std::string& script, HelperLimits limits = {},
                                      const std::atomic<bool>* cancel = nullptr) {
  static const std::atomic<bool> never{false};
  const auto output = run_helper("/bin/sh", {"-c", script}, limits, cancel ? *cancel : never);
  if (!output) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(output->bytes.get()), output->size);
}

TEST(HelperProcess, GivesWhatAHelperWroteWhenItExitedWell) {
  EXPECT_EQ(run_script("printf 'a\\0b'"), std::string("a\0b", 3));
  EXPECT_EQ(run_script("true"), "");
  // Exactly as much as allowed.
  EXPECT_EQ(run_script("head -c 4096 /dev/zero")->size(), 4096u);
  // Standard input is empty, not the program's.
  EXPECT_EQ(run_script("cat"), "");
}

TEST(HelperProcess, AnythingButAWholeAnswerWithinTheLimitsGivesNone) {
  struct Case {
    const char* what;
    std::string script;
    HelperLimits limits;
  };
  const Case cases[] = {
      {"failed", "printf abc; exit 1", {}},
      {"killed", "printf abc; kill -KILL $$", {}},
      {"wrote too much", "head -c 4097 /dev/zero", {}},
      {"ran past its processor time", "while :; do :; done", {.cpu = 1s, .wall = 20s}},
      {"ran past the clock", "exec sleep 30", {.wall = 100ms}},
      {"closed its output and ran on", "exec >&- sleep 30", {.wall = 100ms}},
      {"ran out of memory",
       "x=$(head -c 100000000 /dev/zero | tr '\\000' a); printf done",
       {.address_space = 64u << 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(run_script(c.script, c.limits), std::nullopt) << c.what;
  EXPECT_FALSE(run_helper("/no/such/helper", {}, {}, std::atomic<bool>{false}));
}

// The limits hold from the helper's first instruction, not from some moment
// after it began: it reads them as the first thing it does.
TEST(HelperProcess, TheLimitsHoldWhenTheHelperStarts) {
  const HelperLimits limits{.cpu = 3s, .address_space = 200u << 20};
  for (int run = 0; run < 20; ++run) {
    const auto output = run_helper("/bin/cat", {"/proc/self/limits"}, limits, std::atomic<bool>{false});
    ASSERT_TRUE(output);
    const std::string text(reinterpret_cast<const char*>(output->bytes.get()), output->size);
    EXPECT_THAT(text, ::testing::ContainsRegex("Max cpu time +3 +3 +seconds"));
    EXPECT_THAT(text, ::testing::ContainsRegex("Max address space +209715200 +209715200 +bytes"));
    EXPECT_THAT(text, ::testing::ContainsRegex("Max core file size +0 +0 +bytes"));
  }
}

TEST(HelperProcess, ACancelledRunEndsTheHelper) {
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(50ms);
    cancel = true;
  });
  // Without the cancel it would end well after a minute.
  EXPECT_EQ(run_script("exec sleep 60", {.wall = 120s}, &cancel), std::nullopt);
  canceller.join();
}

TEST(HelperProcess, IsLookedForBesideTheRunningProgram) {
  const auto program = helper_program("some-helper");
  ASSERT_TRUE(program);
  EXPECT_EQ(program->filename(), "some-helper");
  EXPECT_TRUE(fs::equivalent(program->parent_path(), fs::canonical("/proc/self/exe").parent_path()));
}

}  // namespace
}  // namespace ondrel::platform
