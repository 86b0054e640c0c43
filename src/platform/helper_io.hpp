#pragma once
// What the helper programs (the file chooser, the SVG rasteriser) share in
// answering the program on their pipes.
#include <cstddef>

namespace ondrel::platform {

// All of `size` bytes to `fd`, however many writes it takes; false when one
// failed.
bool write_all(int fd, const char* bytes, std::size_t size);

}  // namespace ondrel::platform
