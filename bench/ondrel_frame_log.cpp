// The program as it ships, for the real-window typing benchmark: the same
// window and application, with one line per frame written to the file named
// by its one argument: the frame's end (seconds, wall clock), its GUI-thread
// CPU time (ms), the characters it took, the document's size, and 1 when the
// preview shows the current text. The program itself keeps no such probe.
//   ondrel_frame_log FILE
#include <time.h>

#include <cstdio>
#include <memory>

#include "app/ondrel_app.hpp"

namespace {

double clock_seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class FrameLog final : public ui::Application {
 public:
  FrameLog(std::unique_ptr<ui::Application> program, std::FILE* out)
      : program_(std::move(program)), app_(static_cast<ondrel::OndrelApp&>(*program_).state()), out_(out) {}

  void update(ui::Context& ctx) override {
    const std::size_t chars = ctx.input().chars.size();
    const double cpu = clock_seconds(CLOCK_THREAD_CPUTIME_ID);
    program_->update(ctx);
    std::fprintf(out_, "%.6f %.3f %zu %zu %d\n", clock_seconds(CLOCK_REALTIME),
                 (clock_seconds(CLOCK_THREAD_CPUTIME_ID) - cpu) * 1e3, chars, app_.document.size(),
                 app_.parsed_revision == app_.document.revision() ? 1 : 0);
    std::fflush(out_);
  }

 private:
  std::unique_ptr<ui::Application> program_;
  const ondrel::App& app_;
  std::FILE* out_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ondrel_frame_log FILE\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const auto error = ui::run_native(ondrel::window_options(), [out](ui::Context& ctx) {
    return std::make_unique<FrameLog>(ondrel::create_app(ctx), out);
  });
  std::fclose(out);
  if (error) {
    std::fprintf(stderr, "Error: %s\n", error->c_str());
    return 1;
  }
  return 0;
}
