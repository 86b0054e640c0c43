#pragma once
// Drawings of the icon subset rasterised with FreeType's stroker and
// anti-aliasing rasteriser, which the fonts load anyway: the program's own
// icons need no SVG library.
#include <optional>
#include <vector>

#include "ui/icon_drawing.hpp"
#include "ui/picture_decoders.hpp"

struct FT_LibraryRec_;
struct FT_StrokerRec_;

namespace ui {

class IconRasteriser {
 public:
  IconRasteriser() = default;
  ~IconRasteriser();
  IconRasteriser(const IconRasteriser&) = delete;
  IconRasteriser& operator=(const IconRasteriser&) = delete;

  // The drawing scaled into width × height pixels as rasterise_svg places a
  // drawing (aspect ratio kept, centred): white, its coverage as straight
  // alpha. Nothing beyond the size limits or when FreeType fails. One
  // thread at a time.
  std::optional<DecodedPicture> rasterise(const Drawing& drawing, int width, int height);

 private:
  bool ready();

  FT_LibraryRec_* library_ = nullptr;
  FT_StrokerRec_* stroker_ = nullptr;
  std::vector<unsigned char> layer_;  // one fill or stroke before it is laid on
};

}  // namespace ui
