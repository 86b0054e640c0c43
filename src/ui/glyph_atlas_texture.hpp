#pragma once
// The font atlas on the graphics card: one 8-bit channel of coverage, read
// by the toolkit's shader as white with that alpha (a texture swizzle), so
// it costs a quarter of an RGBA texture and no RGBA copy in memory. Glyphs
// added in place upload only the rows they changed.
#include <imgui.h>

#include "ui/glyph_atlas.hpp"

namespace ui {

class GlyphAtlasTexture {
 public:
  GlyphAtlasTexture() = default;
  ~GlyphAtlasTexture();
  GlyphAtlasTexture(const GlyphAtlasTexture&) = delete;
  GlyphAtlasTexture& operator=(const GlyphAtlasTexture&) = delete;

  // Needs the OpenGL context current; sets the atlas's texture id.
  void upload(ImFontAtlas& atlas, const DirtyRows& rows);
  // Before the context goes.
  void release();

 private:
  unsigned texture_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace ui
