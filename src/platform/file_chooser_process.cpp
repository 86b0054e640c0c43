// Starting the file chooser process and reading its answer.
#include "platform/file_chooser_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/file_chooser_protocol.hpp"
#include "platform/helper_process.hpp"

namespace ondrel::platform {

namespace {

// Far above any path the system accepts; more is no answer of the chooser.
constexpr std::size_t kLongestAnswer = 64 * 1024;

// Everything the child writes until it closes its end. What comes past the
// limit is read and dropped so the child never blocks on a full pipe, and
// the answer counts as garbage.
std::optional<std::string> read_answer(int fd) {
  std::string answer;
  bool too_long = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    if (answer.size() + static_cast<std::size_t>(n) > kLongestAnswer) too_long = true;
    if (!too_long) answer.append(buffer, static_cast<std::size_t>(n));
  }
  if (too_long) return std::nullopt;
  return answer;
}

// The exit status of `pid`, or none when it did not exit by itself.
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

}  // namespace

std::optional<fs::path> file_chooser_program() { return helper_program(chooser::kProgramName); }

std::vector<std::string> file_chooser_arguments(std::string_view action, std::string_view title,
                                                std::string_view accept, std::string_view default_name,
                                                const FileFilter* filter) {
  std::vector<std::string> arguments{std::string(action), std::string(title), std::string(accept),
                                     std::string(default_name)};
  if (filter != nullptr) {
    arguments.push_back(filter->name);
    arguments.insert(arguments.end(), filter->extensions.begin(), filter->extensions.end());
  }
  return arguments;
}

std::optional<fs::path> run_file_chooser(const fs::path& program, const std::vector<std::string>& arguments) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  const std::optional<pid_t> pid = spawn_program(program, arguments, pipe_fds[1]);
  ::close(pipe_fds[1]);  // so the reading ends when the child's end closes
  if (!pid) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  const std::optional<std::string> answer = read_answer(pipe_fds[0]);
  ::close(pipe_fds[0]);
  const std::optional<int> status = wait_for_exit(*pid);
  if (!answer || status != chooser::kChosen) return std::nullopt;
  return parse_answer(*answer);
}

}  // namespace ondrel::platform
