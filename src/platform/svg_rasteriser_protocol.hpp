#pragma once
// What the program and its SVG rasteriser process (svg_rasteriser_main.cpp)
// agree on. The rasteriser reads one SVG file and answers one question:
//
//   ondrel-svg-rasteriser FILE size            the drawing's own size
//   ondrel-svg-rasteriser FILE WIDTH HEIGHT    its pixels at that size
//
// The size comes back on standard output as two decimal numbers and a line
// feed ("24 12.5\n"), the pixels as WIDTH × HEIGHT × 4 bytes of RGBA with
// straight alpha, rows top to bottom: the whole drawing scaled into them,
// aspect ratio kept and centred. Exit status 0 means the answer is whole.
#include <cstdint>
#include <string_view>

namespace ondrel::platform::svg_rasteriser {

inline constexpr std::string_view kProgramName = "ondrel-svg-rasteriser";
inline constexpr std::string_view kSize = "size";

// Files beyond this are not read: a document may name any file.
inline constexpr std::uint64_t kMaxFileBytes = 128u << 20;

inline constexpr int kAnswered = 0;
// Not read, not an SVG the library draws, or a size beyond its bounds.
inline constexpr int kNoAnswer = 1;
inline constexpr int kBadArguments = 2;

}  // namespace ondrel::platform::svg_rasteriser
