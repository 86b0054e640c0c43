#pragma once
// Bakes fonts into the toolkit's atlas with FreeType. Each font gets only the
// characters asked of it. A full build rasterises the fonts on several
// threads; fonts and characters asked for afterwards are added to the built
// atlas in place (also in parallel), so every ImFont* stays as it is, until
// the texture has no room left and a full build follows.
//
// The toolkit's glyph table is 16 bits wide and its texture holds coverage
// only, so two kinds of glyph live beside it: characters above U+FFFF (in the
// same texture, looked up here), and colour glyphs of an emoji face, which go
// to a texture of their own (RGBA, straight alpha). Font bytes are only
// pointed at, never copied.
#include <imgui.h>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui {

struct FaceBytes {
  std::span<const unsigned char> bytes;
  int face_index = 0;
};

// One font of the atlas: faces in fallback order at a pixel size, and the
// characters to bake, in any order; only these are baked, ASCII included.
// Each is a glyph key (emoji_presentation.hpp): a character with kEmojiGlyphBit set is
// taken from a colour face first.
struct FontBake {
  std::vector<FaceBytes> faces;
  float size = 16;
  bool italic = false;  // a synthetic oblique
  std::vector<char32_t> chars;
  // Baked where a face has them, without U+FFFD standing in for the ones
  // none has (the common ranges hold code points no face needs).
  std::vector<char32_t> common_chars;
};

// Rows of a texture that changed since the last look.
struct DirtyRows {
  int first = 0, last = -1;  // inclusive; none when last < first
  bool whole = false;        // the texture was made anew (size or content)
  bool any() const { return whole || last >= first; }
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(ImFontAtlas& atlas);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Clears the atlas and bakes every font with its characters. The fonts
  // come back in the order of `bakes`; a font none of whose faces loads
  // still exists, without glyphs.
  std::vector<ImFont*> build(const std::vector<FontBake>& bakes);

  struct Addition {
    ImFont* font = nullptr;
    std::vector<char32_t> chars;
  };
  // In place: new fonts (their ImFont* appended to `added`, in order) and new
  // characters of built fonts. False when the atlas has no room; the caller
  // must then build again.
  bool add(const std::vector<FontBake>& fonts, const std::vector<Addition>& chars, std::vector<ImFont*>& added);

  // The glyph `font` draws for the key `c`, or nullptr when it has none (the
  // caller draws the font's fallback glyph then).
  const ImFontGlyph* find(const ImFont* font, char32_t c) const;
  // Whether `font` has glyphs outside the toolkit's table below U+10000
  // (colour glyphs), so text without astral characters may need them too.
  bool has_bmp_extras(const ImFont* font) const;
  // The glyphs of `font` outside the toolkit's table (for test probes).
  const std::unordered_map<char32_t, ImFontGlyph>* extras(const ImFont* font) const;

  // Whether any font holds its faces open (between bakes none does).
  bool faces_open() const;

  // The colour texture's pixels (RGBA, straight alpha); empty before the
  // first colour glyph.
  const std::vector<std::uint32_t>& colour_pixels() const { return colour_pixels_; }
  int colour_width() const { return colour_width_; }
  int colour_height() const { return colour_height_; }
  // What changed since the last call, per texture.
  DirtyRows take_dirty_rows();
  bool take_colour_changed();

 private:
  struct Slot;
  struct Bitmap;
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
  };
  struct Packer {
    std::vector<Shelf> shelves;
    int bottom = 0;
    bool place(int w, int h, int width, int height_limit, int& x, int& y);
  };

  static Bitmap blank_space(float size);
  void release_faces();
  Slot* open_slot(const FontBake& bake);
  bool place_colour(int w, int h, int& x, int& y);
  // Copies the glyph's pixels to (x, y) of its texture and adds it to the
  // slot's font or to the slot's own table.
  void add_glyph(Slot& slot, const Bitmap& bitmap, int x, int y);
  void mark_rows(int y0, int y1);

  ImFontAtlas& atlas_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::unordered_map<const ImFont*, Slot*> by_font_;
  Packer packer_;
  Packer colour_packer_;
  std::vector<std::uint32_t> colour_pixels_;
  int colour_width_ = 0;
  int colour_height_ = 0;
  DirtyRows dirty_;
  bool colour_changed_ = false;
};

}  // namespace ui
