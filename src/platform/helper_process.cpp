// Starting a helper program under limits and reading its answer.
#include "platform/helper_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace ondrel::platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at `cancel`.
constexpr std::chrono::milliseconds kCancelSlice{10};

// What the child sets for itself between fork and exec, worked out before
// the fork: after it, in a program of many threads, only calls safe in a
// signal handler may run.
struct ChildSetup {
  const char* program;
  char* const* argv;
  int null_fd, output_fd, extra_fd, status_fd;
  bool limited;
  rlimit processor, memory, no_core;
};

ChildSetup limits_of(const HelperLimits& limits) {
  const auto cpu = static_cast<rlim_t>(std::max<std::chrono::seconds::rep>(1, limits.cpu.count()));
  const auto bytes = static_cast<rlim_t>(limits.address_space);
  ChildSetup setup{};
  setup.limited = true;
  // SIGXCPU at the soft limit tells the processor-time limit from any other
  // end; a helper that ignores it is killed a second later.
  setup.processor = {cpu, cpu + 1};
  setup.memory = {bytes, bytes};
  setup.no_core = {0, 0};
  return setup;
}

// `from` as descriptor `to`, open across the exec even when it already is `to`.
bool move_descriptor(int from, int to) {
  if (from == to) return ::fcntl(to, F_SETFD, 0) == 0;
  return ::dup2(from, to) == to;
}

// In the child: the limits hold before the helper's first instruction, so
// no helper can forget them nor outrun them.
[[noreturn]] void become_helper(const ChildSetup& setup) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    ::sigaction(signal_number, &default_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  const bool ready =
      ::sigprocmask(SIG_SETMASK, &none, nullptr) == 0 &&
      (!setup.limited ||
       (::setrlimit(RLIMIT_CPU, &setup.processor) == 0 && ::setrlimit(RLIMIT_AS, &setup.memory) == 0 &&
        ::setrlimit(RLIMIT_CORE, &setup.no_core) == 0)) &&
      move_descriptor(setup.null_fd, STDIN_FILENO) && move_descriptor(setup.output_fd, STDOUT_FILENO) &&
      (setup.extra_fd < 0 || move_descriptor(setup.extra_fd, STDERR_FILENO + 1)) &&
      ::close_range(setup.extra_fd >= 0 ? STDERR_FILENO + 2 : STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0;
  if (ready) ::execve(setup.program, setup.argv, environ);
  const int error = errno;
  // The parent learns why from the status pipe; nothing more can be done here.
  [[maybe_unused]] const ssize_t written = ::write(setup.status_fd, &error, sizeof error);
  ::_exit(127);
}

void kill_and_reap(pid_t pid) {
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Why the wait is to stop now, if it is.
std::optional<HelperEnd> stop_asked(Clock::time_point deadline, const std::atomic<bool>& cancel) {
  if (cancel.load()) return HelperEnd::Cancelled;
  if (Clock::now() >= deadline) return HelperEnd::ClockTime;
  return std::nullopt;
}

int slice_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds{0}, kCancelSlice).count());
}

// Everything the child writes until it closes its end (none), or why the
// reading stopped before.
std::optional<HelperEnd> read_output(int fd, HelperOutput& output, std::size_t capacity, Clock::time_point deadline,
                                     const std::atomic<bool>& cancel) {
  for (;;) {
    if (const auto stop = stop_asked(deadline, cancel)) return stop;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, slice_until(deadline));
    if (polled < 0 && errno != EINTR) return HelperEnd::OutputFailed;
    if (polled <= 0) continue;
    // One byte of room more than allowed tells an answer too long.
    std::uint8_t spill = 0;
    std::uint8_t* into = output.size < capacity ? output.bytes.get() + output.size : &spill;
    const std::size_t room = output.size < capacity ? capacity - output.size : 1;
    const ssize_t n = ::read(fd, into, room);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return HelperEnd::OutputFailed;
    }
    if (n == 0) return std::nullopt;
    if (into == &spill) return HelperEnd::TooMuchOutput;
    output.size += static_cast<std::size_t>(n);
  }
}

HelperEnd end_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? HelperEnd::Answered : HelperEnd::ExitedBadly;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU ? HelperEnd::ProcessorTime : HelperEnd::Signalled;
}

// How the child ended by itself, or why it was killed.
HelperEnd wait_for_exit(pid_t pid, Clock::time_point deadline, const std::atomic<bool>& cancel) {
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return end_of(status);
    if (ended < 0 && errno != EINTR) return HelperEnd::Signalled;
    if (const auto stop = stop_asked(deadline, cancel)) {
      kill_and_reap(pid);
      return *stop;
    }
    ::usleep(1000);
  }
}

Result<pid_t> start_program(const fs::path& program, const std::vector<std::string>& arguments, ChildSetup setup) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  setup.program = program.c_str();
  setup.argv = argv.data();
  setup.null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int status_pipe[2];
  if (setup.null_fd < 0 || ::pipe2(status_pipe, O_CLOEXEC) != 0) {
    const int error = errno;
    if (setup.null_fd >= 0) ::close(setup.null_fd);
    return IoError{std::strerror(error)};
  }
  setup.status_fd = status_pipe[1];
  const pid_t pid = ::fork();
  if (pid == 0) become_helper(setup);
  const int fork_error = errno;
  ::close(status_pipe[1]);
  ::close(setup.null_fd);
  if (pid < 0) {
    ::close(status_pipe[0]);
    return IoError{std::strerror(fork_error)};
  }
  // Closed by the exec, or carrying the reason it never came.
  int child_error = 0;
  ssize_t n = 0;
  do {
    n = ::read(status_pipe[0], &child_error, sizeof child_error);
  } while (n < 0 && errno == EINTR);
  ::close(status_pipe[0]);
  if (n == 0) return pid;
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return IoError{std::strerror(n == sizeof child_error ? child_error : EIO)};
}

}  // namespace

// The signals as the program changed them for itself are none of the child's.
Result<pid_t> spawn_program(const fs::path& program, const std::vector<std::string>& arguments, int output_fd,
                            int extra_fd) {
  ChildSetup setup{};
  setup.output_fd = output_fd;
  setup.extra_fd = extra_fd;
  return start_program(program, arguments, setup);
}

std::optional<fs::path> helper_program(std::string_view name) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !self.is_absolute()) return std::nullopt;
  return self.parent_path() / name;
}

HelperRun run_helper(const fs::path& program, const std::vector<std::string>& arguments, const HelperLimits& limits,
                     const std::atomic<bool>& cancel) {
  const Clock::time_point deadline = Clock::now() + limits.wall;
  // Untouched pages of a large answer's room cost nothing.
  HelperOutput output{std::unique_ptr<std::uint8_t, FreeBytes>(
                          static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(1, limits.max_output)))),
                      0};
  int pipe_fds[2];
  if (!output.bytes || ::pipe2(pipe_fds, O_CLOEXEC) != 0) return {HelperEnd::NotStarted, std::nullopt};
  ChildSetup setup = limits_of(limits);
  setup.output_fd = pipe_fds[1];
  setup.extra_fd = -1;
  const Result<pid_t> pid = start_program(program, arguments, setup);
  ::close(pipe_fds[1]);  // so the reading ends when the child's end closes
  if (!pid) {
    ::close(pipe_fds[0]);
    return {HelperEnd::NotStarted, std::nullopt};
  }
  const std::optional<HelperEnd> cut = read_output(pipe_fds[0], output, limits.max_output, deadline, cancel);
  ::close(pipe_fds[0]);
  if (cut) {
    kill_and_reap(pid.value());
    return {*cut, std::nullopt};
  }
  const HelperEnd end = wait_for_exit(pid.value(), deadline, cancel);
  if (end != HelperEnd::Answered) return {end, std::nullopt};
  return {end, std::move(output)};
}

}  // namespace ondrel::platform
