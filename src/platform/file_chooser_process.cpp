// Starting the file chooser process and reading its answer.
#include "platform/file_chooser_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/file_chooser_protocol.hpp"
#include "platform/helper_process.hpp"

namespace ondrel::platform {

namespace {

// The chooser's beat comes on the descriptor a helper's extra one gets.
static_assert(chooser::kBeatDescriptor == STDERR_FILENO + 1);

// Far above any path the system accepts; more is no answer of the chooser.
constexpr std::size_t kLongestAnswer = 64 * 1024;

// What the child said: the bytes of its answer, or why there is none.
struct Heard {
  std::optional<std::string> answer;  // none when too long or unreadable
  bool silent = false;                // killed after no sign of life in time
};

// Reads the answer until the child closes its end, and its beats; a child
// silent for `silence` seconds is killed. What comes past the answer's limit
// is read and dropped so the child never blocks on a full pipe, and the
// answer counts as garbage.
Heard listen(int answer_fd, int beat_fd, pid_t pid, double silence) {
  using Clock = std::chrono::steady_clock;
  std::string answer;
  bool too_long = false, unreadable = false, beating = true;
  Clock::time_point last_sign = Clock::now();
  char buffer[4096];
  for (;;) {
    const double left = silence - std::chrono::duration<double>(Clock::now() - last_sign).count();
    if (left <= 0) {
      ::kill(pid, SIGKILL);  // stopped or hung: its dialog is gone with it
      return {std::nullopt, true};
    }
    pollfd fds[2] = {{answer_fd, POLLIN, 0}, {beat_fd, POLLIN, 0}};
    const int ready = ::poll(fds, beating ? 2 : 1, static_cast<int>(std::ceil(left * 1000)));
    if (ready < 0 && errno != EINTR) return {};
    if (ready <= 0) continue;
    if (beating && fds[1].revents != 0) {
      const ssize_t n = ::read(beat_fd, buffer, sizeof buffer);
      if (n > 0) last_sign = Clock::now();
      if (n == 0 || (n < 0 && errno != EINTR)) beating = false;
    }
    if (fds[0].revents == 0) continue;
    const ssize_t n = ::read(answer_fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      unreadable = true;
      break;
    }
    if (n == 0) break;
    last_sign = Clock::now();
    if (answer.size() + static_cast<std::size_t>(n) > kLongestAnswer) too_long = true;
    if (!too_long) answer.append(buffer, static_cast<std::size_t>(n));
  }
  if (too_long || unreadable) return {};
  return {std::move(answer), false};
}

// Runs `listen` while the owner's window answers its events, when there is
// an owner; on the calling thread otherwise.
Heard listen_beside(const DialogOwner* owner, int answer_fd, int beat_fd, pid_t pid, double silence) {
  if (owner == nullptr || !owner->wait_events) return listen(answer_fd, beat_fd, pid, silence);
  Heard heard;
  std::atomic<bool> done{false};
  std::thread listener([&] {
    heard = listen(answer_fd, beat_fd, pid, silence);
    done.store(true);
    if (owner->wake) owner->wake();
  });
  // The bound on each wait only guards against a wake that got lost.
  while (!done.load()) owner->wait_events(1.0);
  listener.join();
  return heard;
}

// How `pid` ended: its exit status, or none when it did not exit by itself.
std::optional<int> wait_for_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

std::optional<fs::path> parse_answer(const std::string& answer) {
  const std::size_t end = answer.find('\0');
  if (end == std::string::npos || end + 1 != answer.size() || end == 0 || answer[0] != '/') return std::nullopt;
  return fs::path(answer.substr(0, end));
}

// A pipe whose ends close on exec; none when the system has no descriptor left.
std::optional<std::pair<int, int>> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  return std::pair(fds[0], fds[1]);
}

// Why a chooser gave no path, in the user's words; none when it was cancelled.
std::optional<std::string> failure(const Heard& heard, std::optional<int> status) {
  if (heard.silent) return "the file dialog stopped answering and was closed";
  if (!status) return "the file dialog ended unexpectedly";
  if (*status == chooser::kCancelled) return std::nullopt;
  if (*status == chooser::kCannotStart || *status == chooser::kBadArguments)
    return "the file dialog could not be shown";
  if (*status != chooser::kChosen) return "the file dialog ended with status " + std::to_string(*status);
  return "the file dialog gave no usable path";
}

}  // namespace

std::optional<fs::path> file_chooser_program() { return helper_program(chooser::kProgramName); }

std::vector<std::string> file_chooser_arguments(std::string_view action, std::string_view title,
                                                std::string_view accept, std::string_view default_name,
                                                std::uint64_t parent, const FileFilter* filter) {
  std::vector<std::string> arguments{std::string(action), std::string(title), std::string(accept),
                                     std::string(default_name), std::to_string(parent)};
  if (filter != nullptr) {
    arguments.push_back(filter->name);
    arguments.insert(arguments.end(), filter->extensions.begin(), filter->extensions.end());
  }
  return arguments;
}

DialogAnswer run_file_chooser(const fs::path& program, const std::vector<std::string>& arguments, double silence,
                              const DialogOwner* owner) {
  const std::optional<std::pair<int, int>> answer_pipe = make_pipe();
  const std::optional<std::pair<int, int>> beat_pipe = answer_pipe ? make_pipe() : std::nullopt;
  if (!beat_pipe) {
    const IoError error{"the file dialog could not start: " + std::string(std::strerror(errno))};
    if (answer_pipe) ::close(answer_pipe->first), ::close(answer_pipe->second);
    return error;
  }
  const Result<pid_t> pid = spawn_program(program, arguments, answer_pipe->second, beat_pipe->second);
  // So the reading ends when the child's ends close.
  ::close(answer_pipe->second);
  ::close(beat_pipe->second);
  const Heard heard = pid ? listen_beside(owner, answer_pipe->first, beat_pipe->first, pid.value(), silence) : Heard{};
  ::close(answer_pipe->first);
  ::close(beat_pipe->first);
  if (!pid) return IoError{"the file dialog could not start: " + pid.error().text};
  const std::optional<int> status = wait_for_exit(pid.value());
  if (heard.answer && status == chooser::kChosen) {
    if (std::optional<fs::path> path = parse_answer(*heard.answer)) return std::optional(std::move(*path));
  }
  if (std::optional<std::string> text = failure(heard, status)) return IoError{std::move(*text)};
  return std::optional<fs::path>();
}

}  // namespace ondrel::platform
