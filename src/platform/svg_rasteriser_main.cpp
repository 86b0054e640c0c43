// The SVG rasteriser the program starts as a process of its own: the SVG
// library cannot be interrupted, and a hostile drawing may keep it busy for
// minutes or take gigabytes; here the program's limits end it, and its
// libraries and heap leave with it. Answers one question about one file
// (see svg_rasteriser_protocol.hpp).
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/helper_io.hpp"
#include "platform/svg_drawing.hpp"
#include "platform/svg_rasteriser_protocol.hpp"

namespace {

using ondrel::platform::write_all;

namespace protocol = ondrel::platform::svg_rasteriser;

bool read_file(const char* path, std::string& bytes) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || bytes.size() + static_cast<std::size_t>(n) > protocol::kMaxFileBytes) {
      ::close(fd);
      return n == 0;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool parse_side(std::string_view text, int& side) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  return error == std::errc() && end == text.data() + text.size() && side > 0;
}

int run(int argc, char** argv) {
  const bool asks_size = argc == 3 && std::string_view(argv[2]) == protocol::kSize;
  int width = 0, height = 0;
  if (!asks_size && (argc != 4 || !parse_side(argv[2], width) || !parse_side(argv[3], height))) {
    return protocol::kBadArguments;
  }
  // The answer gets a descriptor of its own; whatever a library prints goes
  // nowhere instead of into it.
  const int answer = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (answer < 0 || null < 0 || ::dup2(null, STDOUT_FILENO) < 0) return protocol::kNoAnswer;
  std::string file;
  if (!read_file(argv[1], file)) return protocol::kNoAnswer;
  const std::span bytes(reinterpret_cast<const unsigned char*>(file.data()), file.size());
  if (asks_size) {
    const auto size = ondrel::platform::svg_drawing_size(bytes);
    if (!size) return protocol::kNoAnswer;
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.17g %.17g\n", size->first, size->second);
    return write_all(answer, text, static_cast<std::size_t>(length)) ? protocol::kAnswered : protocol::kNoAnswer;
  }
  const auto pixels = ondrel::platform::draw_svg(bytes, width, height);
  if (!pixels) return protocol::kNoAnswer;
  return write_all(answer, reinterpret_cast<const char*>(pixels->data()), pixels->size()) ? protocol::kAnswered
                                                                                          : protocol::kNoAnswer;
}

}  // namespace

int main(int argc, char** argv) {
  // The library draws filters on a thread per core; each would reserve an
  // arena of 64 MB of address space, which the process's limit counts.
  mallopt(M_ARENA_MAX, 1);
  // The process ends here; tearing down what the libraries keep would only cost time.
  _exit(run(argc, argv));
}
