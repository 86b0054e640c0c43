#pragma once
// Bakes fonts into the toolkit's atlas with FreeType. A full build
// rasterises the fonts on several threads; characters seen afterwards are
// added to the built atlas in place, so their fonts (and every ImFont*) stay
// as they are, until the texture has no room left and a full build follows.
// Font bytes are only pointed at, never copied.
#include <imgui.h>

#include <memory>
#include <span>
#include <vector>

namespace ui {

struct FaceBytes {
  std::span<const unsigned char> bytes;
  int face_index = 0;
};

// One font of the atlas: faces in fallback order at a pixel size.
struct FontBake {
  std::vector<FaceBytes> faces;
  float size = 16;
  bool italic = false;  // a synthetic oblique
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(ImFontAtlas& atlas);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Clears the atlas and bakes every font with `chars` (ascending, no 0).
  // The fonts come back in the order of `bakes`; a font none of whose faces
  // loads still exists, without glyphs.
  std::vector<ImFont*> build(const std::vector<FontBake>& bakes, std::span<const ImWchar> chars);

  // Adds `chars` to every font of the last build in place. False when the
  // texture is full: the caller then builds again.
  bool add(std::span<const ImWchar> chars);

 private:
  struct Slot;
  struct Bitmap;
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
  };

  void release_slots();
  bool place(int w, int h, int& x, int& y);
  // Copies the glyph's pixels to (x, y) and adds it to the slot's font.
  void add_glyph(const Slot& slot, const Bitmap& bitmap, int x, int y);

  ImFontAtlas& atlas_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<Shelf> shelves_;
  int shelves_bottom_ = 0;
};

}  // namespace ui
