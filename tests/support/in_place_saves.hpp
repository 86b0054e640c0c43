#pragma once
// Files that a save writes in place (several hard links, a folder that
// forbids new files, a writable file of another user), made for a user
// without root's rights, and saves of them killed part-way.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/platform.hpp"
#include "support/scoped_hooks.hpp"
#include "support/temp_dir.hpp"
#include "support/unprivileged.hpp"

namespace ondrel::test {

namespace fs = std::filesystem;

inline void put(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

inline std::size_t entries_in(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

// A folder the unprivileged user owns, inside a temporary folder it may enter.
inline fs::path user_folder(const TempDir& dir) {
  ::chmod(dir.path().c_str(), 0755);
  const fs::path folder = dir.path() / "work";
  fs::create_directory(folder);
  give_to_unprivileged(folder);
  return folder;
}

inline fs::path user_file(const fs::path& folder, const char* name, std::string_view bytes, unsigned mode) {
  const fs::path path = folder / name;
  put(path, bytes);
  give_to_unprivileged(path);
  ::chmod(path.c_str(), mode);
  return path;
}

// The program's state folder, in the test's folder and the user's own.
class UserStateFolder {
 public:
  explicit UserStateFolder(const TempDir& dir) : folder_(dir.path() / "state"), hooks_(hooks_for(folder_)) {
    ::chmod(dir.path().c_str(), 0755);
    fs::create_directory(folder_);
    give_to_unprivileged(folder_);
  }
  const fs::path& path() const { return folder_; }

 private:
  static platform::Hooks hooks_for(const fs::path& folder) {
    platform::Hooks hooks;
    hooks.state_folder = [folder] { return std::optional(folder); };
    return hooks;
  }
  fs::path folder_;
  ScopedHooks hooks_;
};

// Every file below `folder`, folders left out.
inline std::size_t files_below(const fs::path& folder) {
  std::size_t n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) ++n;
  }
  return n;
}

struct InPlaceKind {
  const char* name;
  bool needs_root;
  bool copy_beside;  // else the old text's copy goes to the state folder
  // Makes the old file in the user's folder; gives the path to write.
  std::function<fs::path(const fs::path& folder, std::string_view old_text)> make;
};

inline const InPlaceKind kInPlaceKinds[] = {
    {"several hard links", false, true,
     [](const fs::path& folder, std::string_view old_text) {
       const fs::path path = user_file(folder, "a.md", old_text, 0644);
       fs::create_hard_link(path, folder / "b.md");
       return path;
     }},
    {"folder forbids new files", false, false,
     [](const fs::path& folder, std::string_view old_text) {
       const fs::path path = user_file(folder, "doc.md", old_text, 0666);
       ::chmod(folder.c_str(), 0555);
       return path;
     }},
    {"another user's file", true, true,
     [](const fs::path& folder, std::string_view old_text) {
       const fs::path path = folder / "shared.md";
       put(path, old_text);
       ::chmod(path.c_str(), 0666);
       return path;
     }},
};

inline std::string text_of(std::size_t bytes, char first) {
  std::string text(bytes, ' ');
  for (std::size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>(first + i % 23);
  return text;
}

// Starts a save of `bytes` to `path` in a child, as the unprivileged user.
inline pid_t start_save(const fs::path& path, std::string_view bytes) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (running_as_root() && (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)) {
    ::_exit(2);
  }
  ::_exit(platform::write_file_replacing(path, bytes) ? 1 : 0);
}

// Waits for the child; true when it ended by itself with success.
inline bool finished(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sends `signal` to the save at work in `child` as soon as `now()` holds;
// false when the save ended before (`finished` then tells how).
inline bool signal_save_when(pid_t child, int signal, const std::function<bool()>& now) {
  while (!now()) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child) {
      return false;
    }
  }
  ::kill(child, signal);
  return true;
}

// The first bytes of the file, as many as `prefix` has, differ from it.
inline bool starts_otherwise(const fs::path& path, std::string_view prefix) {
  std::string head(prefix.size(), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  return in && head != prefix;
}

}  // namespace ondrel::test
