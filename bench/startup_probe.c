// Starts a program and watches its window from outside, as a user would see
// it: prints the milliseconds from the start until the window is mapped and
// until it shows something other than black, the CPU time the program had
// used by then, and its pid. The
// program is left running. Used by bench/startup.sh.
#define _DEFAULT_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static Window find_window(Display* d, Window root, const char* title) {
  Window parent, *children = NULL;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    char* name = NULL;
    if (XFetchName(d, children[i], &name) && name) {
      if (strcmp(name, title) == 0) found = children[i];
      XFree(name);
    }
    if (!found) found = find_window(d, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

static int shows_something(Display* d, Window w, int width, int height) {
  const int points[][2] = {{width / 2, height / 2}, {width / 4, height / 3}, {width - 20, height - 20}, {20, 20}};
  for (int i = 0; i < 4; ++i) {
    XImage* image = XGetImage(d, w, points[i][0], points[i][1], 1, 1, AllPlanes, ZPixmap);
    if (!image) continue;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if ((pixel & 0xffffff) != 0) return 1;
  }
  return 0;
}

// CPU time of all its threads so far, which a loaded machine does not stretch.
static double cpu_ms(pid_t pid) {
  char path[64], buffer[1024];
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  const size_t n = fread(buffer, 1, sizeof buffer - 1, f);
  fclose(f);
  buffer[n] = 0;
  const char* p = strrchr(buffer, ')');
  if (!p) return -1;
  unsigned long utime = 0, stime = 0;
  // Fields after the name: state, then 10 numbers, then utime and stime.
  if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return -1;
  return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: startup_probe TITLE PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "no display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  const double start = now_ms();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  Window w = 0;
  double mapped = -1, painted = -1, cpu = -1;
  while (now_ms() - start < 10000 && painted < 0) {
    if (!w) w = find_window(d, DefaultRootWindow(d), argv[1]);
    if (w) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
        if (mapped < 0) mapped = now_ms() - start;
        if (shows_something(d, w, a.width, a.height)) {
          painted = now_ms() - start;
          cpu = cpu_ms(pid);
        }
      }
    }
    nanosleep(&(struct timespec){0, 1000000}, NULL);
  }
  printf("%.1f %.1f %.0f %d\n", mapped, painted, cpu, (int)pid);
  return painted < 0;
}
