/*
 * Puts the atlas's 8-bit coverage pixels into an OpenGL texture. A new texture is made when none
 * exists, the atlas changed size or the rows say whole; otherwise only the dirty rows are sent.
 * The caller's texture binding and unpack alignment are restored afterwards, and the atlas gets
 * the texture id.
 */
#include "ui/glyph_atlas_texture.hpp"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>

#include <cstdint>

namespace ui {

GlyphAtlasTexture::~GlyphAtlasTexture() { release(); }

void GlyphAtlasTexture::release() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  texture_ = 0;
  width_ = height_ = 0;
}

void GlyphAtlasTexture::upload(ImFontAtlas& atlas, const DirtyRows& rows) {
  const unsigned char* pixels = atlas.TexPixelsAlpha8;
  if (pixels == nullptr) return;
  // A size change needs a new texture, since a sub-image upload cannot resize one.
  const bool whole = texture_ == 0 || rows.whole || width_ != atlas.TexWidth || height_ != atlas.TexHeight;
  if (!whole && !rows.any()) return;
  GLint last_texture = 0, last_alignment = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &last_texture);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &last_alignment);
  // One-byte rows of any width, such as 1023, are not padded to four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (whole) {
    release();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Red becomes alpha and colour reads as one, so the shader samples white with coverage alpha.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.TexWidth, atlas.TexHeight, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    width_ = atlas.TexWidth;
    height_ = atlas.TexHeight;
  } else {
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows 10 to 13, for example, give a count of 4, read from pixels + 10 * width.
    const int first = rows.first, count = rows.last - rows.first + 1;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, width_, count, GL_RED, GL_UNSIGNED_BYTE,
                    pixels + static_cast<std::size_t>(first) * width_);
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last_texture));
  glPixelStorei(GL_UNPACK_ALIGNMENT, last_alignment);
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture_)));
}

}  // namespace ui
