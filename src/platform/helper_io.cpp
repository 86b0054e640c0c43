/*
 * Writes a whole buffer to a descriptor across partial and interrupted writes.
 */
#include "platform/helper_io.hpp"

#include <unistd.h>

#include <cerrno>

namespace ondrel::platform {

bool write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      // EINTR means nothing was written, so the same bytes are retried.
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace ondrel::platform
