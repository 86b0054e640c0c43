#pragma once
// Runs a piece of a test as a user without root's rights. File permissions
// do not bind root, so a test about them means nothing when run as root (as
// in CI): there the piece runs in a child process that has become the user
// nobody. An ordinary user runs it in a child too, unchanged, so both roads
// are the same. What the piece returns comes back as text.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ondrel::test {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

inline bool running_as_root() { return ::geteuid() == 0; }

// The user the piece runs as.
inline uid_t unprivileged_uid() { return running_as_root() ? kNobody : ::geteuid(); }
inline gid_t unprivileged_gid() { return running_as_root() ? kNoGroup : ::getegid(); }

// Gives `path` to the user the piece runs as (only root can, and only root
// needs to).
inline bool give_to_unprivileged(const std::filesystem::path& path) {
  if (!running_as_root()) return true;
  return ::lchown(path.c_str(), kNobody, kNoGroup) == 0;
}

struct UnprivilegedRun {
  std::optional<std::string> output;  // none when the child could not run
  std::string why_not;
};

// Runs `piece` in a child process, as the user nobody when `drop_rights` is
// set and the test runs as root; what the child changes of its own process
// (limits, signals) stays there.
inline UnprivilegedRun run_in_child(const std::function<std::string()>& piece, bool drop_rights) {
  int fds[2];
  if (::pipe(fds) != 0) return {std::nullopt, "no pipe"};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {std::nullopt, "fork failed"};
  }
  if (child == 0) {
    ::close(fds[0]);
    if (drop_rights && running_as_root()) {
      // Groups first: after setuid the process may no longer change them.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
      if (::setuid(0) == 0) ::_exit(3);  // the rights must be gone for good
    }
    const std::string text = piece();
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(4);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return {std::nullopt, "the child process died"};
  switch (WEXITSTATUS(status)) {
    case 0: return {text, {}};
    case 2: return {std::nullopt, "could not become the user nobody (65534)"};
    case 3: return {std::nullopt, "the child kept root's rights"};
    default: return {std::nullopt, "the child could not report back"};
  }
}

inline UnprivilegedRun run_unprivileged(const std::function<std::string()>& piece) { return run_in_child(piece, true); }

}  // namespace ondrel::test
