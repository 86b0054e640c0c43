// Types into a window and watches it for drawing, for the real-window typing
// benchmark (built by the script, not by the project's build):
//   typing_probe WINDOW PID KEYS PER_SECOND [SENT_FILE]
// sends KEYS presses and releases of "x" through XTest at PER_SECOND, and
// after each waits for the window's next damage (the X server's report that
// its pixels were drawn): the key's time to visible. Reads the CPU time of
// process PID (all its threads) from /proc before the first key, one key
// period after the last, and 1 s, 4 s, 6 s and 10 s after that (a caret
// blinks for 5 s after it last moved). SENT_FILE, when given, gets each
// key's wall-clock time of sending. Prints one line:
//   keys=... shown=... visible_median_ms=... visible_max_ms=... cpu_per_key_ms=... cpu_after_1s_ms=...
//   cpu_after_next_3s_ms=... cpu_6s_to_10s_after_ms=...
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// User and system time of the process, all threads, in milliseconds.
double process_cpu_ms(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string line;
  std::getline(in, line);
  // The command name may hold spaces: count fields after its closing bracket.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::atof(field.c_str());
  }
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits until the window was drawn or `until` passed; true when drawn.
bool wait_for_damage(Display* d, int damage_event, Damage damage, Clock::time_point until) {
  for (;;) {
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == damage_event + XDamageNotify) {
        XDamageSubtract(d, damage, None, None);
        return true;
      }
    }
    const double left = ms_between(Clock::now(), until);
    if (left <= 0) return false;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left) + 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: typing_probe WINDOW PID KEYS PER_SECOND [SENT_FILE]\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const std::string pid = argv[2];
  const int keys = std::atoi(argv[3]);
  const double period_ms = 1000.0 / std::atof(argv[4]);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(d, window, &attributes) == 0) return 1;
  const KeyCode x = XKeysymToKeycode(d, XK_x);
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(d, &damage_event, &damage_error)) return 1;
  const Damage damage = XDamageCreate(d, window, XDamageReportNonEmpty);
  XSync(d, False);

  std::vector<double> visible, sent_at;
  const double cpu_start = process_cpu_ms(pid);
  const auto start = Clock::now();
  for (int i = 0; i < keys; ++i) {
    const auto due = start + std::chrono::microseconds(static_cast<long>(i * period_ms * 1000));
    std::this_thread::sleep_until(due);
    // Whatever was drawn since the last key does not count for this one.
    XSync(d, False);
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
    }
    XDamageSubtract(d, damage, None, None);
    const auto sent = Clock::now();
    sent_at.push_back(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    XTestFakeKeyEvent(d, x, True, 0);
    XTestFakeKeyEvent(d, x, False, 0);
    XSync(d, False);
    const auto next = start + std::chrono::microseconds(static_cast<long>((i + 1) * period_ms * 1000));
    if (wait_for_damage(d, damage_event, damage, next)) visible.push_back(ms_between(sent, Clock::now()));
  }
  const auto typed = start + std::chrono::microseconds(static_cast<long>(keys * period_ms * 1000));
  std::this_thread::sleep_until(typed);
  const double cpu_typed = process_cpu_ms(pid);
  std::this_thread::sleep_until(typed + std::chrono::seconds(1));
  const double cpu_1s = process_cpu_ms(pid);
  std::this_thread::sleep_until(typed + std::chrono::seconds(4));
  const double cpu_4s = process_cpu_ms(pid);
  std::this_thread::sleep_until(typed + std::chrono::seconds(6));
  const double cpu_6s = process_cpu_ms(pid);
  std::this_thread::sleep_until(typed + std::chrono::seconds(10));
  const double cpu_10s = process_cpu_ms(pid);

  if (argc == 6) {
    std::FILE* out = std::fopen(argv[5], "w");
    if (out == nullptr) return 1;
    for (double t : sent_at) std::fprintf(out, "%.6f\n", t);
    std::fclose(out);
  }
  std::sort(visible.begin(), visible.end());
  const double median = visible.empty() ? -1 : visible[visible.size() / 2];
  const double worst = visible.empty() ? -1 : visible.back();
  std::printf(
      "keys=%d shown=%zu visible_median_ms=%.1f visible_max_ms=%.1f cpu_per_key_ms=%.1f "
      "cpu_after_1s_ms=%.0f cpu_after_next_3s_ms=%.0f cpu_6s_to_10s_after_ms=%.0f\n",
      keys, visible.size(), median, worst, (cpu_typed - cpu_start) / keys, cpu_1s - cpu_typed, cpu_4s - cpu_1s,
      cpu_10s - cpu_6s);
  return 0;
}
