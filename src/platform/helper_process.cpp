// Starting a helper program under limits and reading its answer.
#include "platform/helper_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace ondrel::platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at `cancel`.
constexpr std::chrono::milliseconds kCancelSlice{10};

// Set from here rather than by the helper itself, so that no helper can
// forget them; the child has only begun to load when they take hold.
bool limit(pid_t pid, const HelperLimits& limits) {
  const auto cpu = static_cast<rlim_t>(std::max<std::chrono::seconds::rep>(1, limits.cpu.count()));
  const rlimit processor{cpu, cpu};
  const rlimit memory{static_cast<rlim_t>(limits.address_space), static_cast<rlim_t>(limits.address_space)};
  const rlimit no_core{0, 0};
  return ::prlimit(pid, RLIMIT_CPU, &processor, nullptr) == 0 && ::prlimit(pid, RLIMIT_AS, &memory, nullptr) == 0 &&
         ::prlimit(pid, RLIMIT_CORE, &no_core, nullptr) == 0;
}

void kill_and_reap(pid_t pid) {
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

bool stop_asked(Clock::time_point deadline, const std::atomic<bool>& cancel) {
  return cancel.load() || Clock::now() >= deadline;
}

int slice_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds{0}, kCancelSlice).count());
}

// Everything the child writes until it closes its end; false when it wrote
// more than `output` holds, the read failed, or the wait was cut short.
bool read_output(int fd, HelperOutput& output, std::size_t capacity, Clock::time_point deadline,
                 const std::atomic<bool>& cancel) {
  for (;;) {
    if (stop_asked(deadline, cancel)) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, slice_until(deadline));
    if (polled < 0 && errno != EINTR) return false;
    if (polled <= 0) continue;
    // One byte of room more than allowed tells an answer too long.
    std::uint8_t spill = 0;
    std::uint8_t* into = output.size < capacity ? output.bytes.get() + output.size : &spill;
    const std::size_t room = output.size < capacity ? capacity - output.size : 1;
    const ssize_t n = ::read(fd, into, room);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    if (n == 0) return true;
    if (into == &spill) return false;
    output.size += static_cast<std::size_t>(n);
  }
}

// The exit status once the child ended by itself; none when it was ended by
// a signal or still ran when the wait was cut short (then it is killed).
std::optional<int> wait_for_exit(pid_t pid, Clock::time_point deadline, const std::atomic<bool>& cancel) {
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    if (stop_asked(deadline, cancel)) {
      kill_and_reap(pid);
      return std::nullopt;
    }
    ::usleep(1000);
  }
}

}  // namespace

// The signals as the program changed them for itself are none of the child's.
std::optional<pid_t> spawn_program(const fs::path& program, const std::vector<std::string>& arguments, int output_fd) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t signals;
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::nullopt;
  return pid;
}

std::optional<fs::path> helper_program(std::string_view name) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !self.is_absolute()) return std::nullopt;
  return self.parent_path() / name;
}

std::optional<HelperOutput> run_helper(const fs::path& program, const std::vector<std::string>& arguments,
                                       const HelperLimits& limits, const std::atomic<bool>& cancel) {
  const Clock::time_point deadline = Clock::now() + limits.wall;
  // Untouched pages of a large answer's room cost nothing.
  HelperOutput output{std::unique_ptr<std::uint8_t, FreeBytes>(
                          static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(1, limits.max_output)))),
                      0};
  if (!output.bytes) return std::nullopt;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  const std::optional<pid_t> pid = spawn_program(program, arguments, pipe_fds[1]);
  ::close(pipe_fds[1]);  // so the reading ends when the child's end closes
  if (!pid) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  if (!limit(*pid, limits)) {
    ::close(pipe_fds[0]);
    kill_and_reap(*pid);
    return std::nullopt;
  }
  const bool read = read_output(pipe_fds[0], output, limits.max_output, deadline, cancel);
  ::close(pipe_fds[0]);
  if (!read) {
    kill_and_reap(*pid);
    return std::nullopt;
  }
  if (wait_for_exit(*pid, deadline, cancel) != 0) return std::nullopt;
  return output;
}

}  // namespace ondrel::platform
