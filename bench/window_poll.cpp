// Clicks into a window and polls its pixels every 10 ms, for the real-window
// benchmark scripts (built by them, not by the project's build):
//   window_poll WINDOW X Y MILLISECONDS OUT_DIR
// clicks at (X, Y) of the window through XTest, then keeps every distinct
// picture with its time since the click. At the end each one is told as the
// picture before the click, the final picture (what stayed), or another one;
// the others are written to OUT_DIR as PPM files to look at. Prints one line:
//   final_ms=... hover_ms=... others=... polls=... slowest_poll_ms=...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Picture {
  double ms = 0;  // since the click
  std::vector<unsigned char> rgb;
};

// Reads the window's pixels through shared memory (32 bits a pixel, BGRX),
// so a poll costs a few milliseconds rather than a transfer over the socket.
class Grabber {
 public:
  Grabber(Display* d, Window w, const XWindowAttributes& a) : d_(d), w_(w) {
    image_ = XShmCreateImage(d, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &info_,
                             static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
    info_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    info_.readOnly = False;
    XShmAttach(d, &info_);
    XSync(d, False);
    shmctl(info_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  }
  ~Grabber() {
    XShmDetach(d_, &info_);
    XDestroyImage(image_);
    shmdt(info_.shmaddr);
  }
  std::vector<unsigned char> grab() {
    XShmGetImage(d_, w_, image_, 0, 0, AllPlanes);
    const auto* data = reinterpret_cast<const unsigned char*>(image_->data);
    return {data, data + static_cast<std::size_t>(image_->bytes_per_line) * image_->height};
  }

 private:
  Display* d_;
  Window w_;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
};

void write_ppm(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  for (std::size_t i = 0; i + 3 < rgb.size(); i += 4) {
    const char pixel[3] = {static_cast<char>(rgb[i + 2]), static_cast<char>(rgb[i + 1]), static_cast<char>(rgb[i])};
    out.write(pixel, 3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: window_poll WINDOW X Y MILLISECONDS OUT_DIR\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int click_x = std::atoi(argv[2]), click_y = std::atoi(argv[3]);
  const double duration = std::atof(argv[4]);
  const std::string out_dir = argv[5];
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(d, window, &attributes) == 0) return 1;
  const int width = attributes.width, height = attributes.height;

  Grabber grabber(d, window, attributes);
  const std::vector<unsigned char> before = grabber.grab();
  int root_x = 0, root_y = 0;
  Window child;
  XTranslateCoordinates(d, window, DefaultRootWindow(d), click_x, click_y, &root_x, &root_y, &child);
  // Moving onto the pill first shows how long any change takes to show
  // (the pill's hover colour): the floor under the click's time.
  XTestFakeMotionEvent(d, -1, root_x, root_y, 0);
  XSync(d, False);
  const auto moved = Clock::now();
  double hover_ms = -1;
  std::vector<unsigned char> hovered;
  while (std::chrono::duration<double, std::milli>(Clock::now() - moved).count() < 400) {
    const auto start = Clock::now();
    hovered = grabber.grab();
    if (hover_ms < 0 && hovered != before) hover_ms = std::chrono::duration<double, std::milli>(start - moved).count();
    std::this_thread::sleep_until(start + std::chrono::milliseconds(10));
  }

  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XSync(d, False);
  const auto click = Clock::now();

  std::vector<Picture> pictures;
  int polls = 0;
  double slowest = 0;
  for (;;) {
    const auto start = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(start - click).count();
    if (ms > duration) break;
    std::vector<unsigned char> rgb = grabber.grab();
    ++polls;
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (pictures.empty() || rgb != pictures.back().rgb) pictures.push_back({ms, std::move(rgb)});
    std::this_thread::sleep_until(start + std::chrono::milliseconds(10));
  }
  if (pictures.empty()) return 1;

  const std::vector<unsigned char>& final_picture = pictures.back().rgb;
  double final_ms = -1;
  int others = 0;
  for (const Picture& p : pictures) {
    if (p.rgb == final_picture) {
      if (final_ms < 0) final_ms = p.ms;
      continue;
    }
    if (p.rgb == before || p.rgb == hovered) continue;
    ++others;
    char name[64];
    std::snprintf(name, sizeof name, "/other-%03d-%.0fms.ppm", others, p.ms);
    write_ppm(out_dir + name, p.rgb, width, height);
  }
  write_ppm(out_dir + "/final.ppm", final_picture, width, height);
  std::printf("final_ms=%.1f hover_ms=%.1f others=%d polls=%d slowest_poll_ms=%.1f distinct=%zu\n", final_ms,
              hover_ms, others, polls, slowest, pictures.size());
  return 0;
}
