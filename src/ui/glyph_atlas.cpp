#include "ui/glyph_atlas.hpp"

#include <imgui_internal.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "text/utf8.hpp"
#include "ui/emoji_presentation.hpp"

namespace ui {

namespace {

// The narrowest texture is wide enough for a few dozen large glyphs a
// shelf; more glyphs widen it, so it stays within common texture limits.
constexpr int kMinTextureWidth = 2048;
constexpr int kMaxTextureWidth = 8192;
constexpr int kColourTextureWidth = 1024;
constexpr int kMaxColourHeight = 8192;
constexpr int kPadding = 1;
constexpr int kMaxThreads = 8;
// Fonts that can join a built atlas before a full build: the toolkit's
// fonts point into the config vector, which therefore must never grow.
constexpr int kSpareFonts = 96;

// FreeType's 26.6 fixed point rounded up to whole pixels, as the toolkit's
// own FreeType builder does.
float ceil_pixels(FT_Pos v) { return static_cast<float>(((v + 63) & -64) / 64); }

int next_power_of_two(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Runs `job(i)` for i in [0, count) on a few threads.
template <class Job>
void run_parallel(std::size_t count, const Job& job) {
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min<std::size_t>({count, hardware, kMaxThreads});
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

// Premultiplied BGRA, scaled down by box filtering, to straight-alpha RGBA
// (the renderer blends straight alpha).
std::vector<std::uint32_t> scaled_colour(const FT_Bitmap& bm, int out_w, int out_h) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(out_w) * out_h);
  const double sx = static_cast<double>(bm.width) / out_w;
  const double sy = static_cast<double>(bm.rows) / out_h;
  for (int oy = 0; oy < out_h; ++oy) {
    const int y0 = static_cast<int>(oy * sy);
    const int y1 = std::max(y0 + 1, std::min(static_cast<int>(bm.rows), static_cast<int>(std::ceil((oy + 1) * sy))));
    for (int ox = 0; ox < out_w; ++ox) {
      const int x0 = static_cast<int>(ox * sx);
      const int x1 = std::max(x0 + 1, std::min(static_cast<int>(bm.width), static_cast<int>(std::ceil((ox + 1) * sx))));
      double b = 0, g = 0, r = 0, a = 0;
      for (int y = y0; y < y1; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = x0; x < x1; ++x) {
          b += row[x * 4 + 0];
          g += row[x * 4 + 1];
          r += row[x * 4 + 2];
          a += row[x * 4 + 3];
        }
      }
      const double n = static_cast<double>((y1 - y0) * (x1 - x0));
      const double alpha = a / n;
      const auto straight = [&](double c) {
        return alpha > 0 ? static_cast<unsigned>(std::clamp(c / n * 255.0 / alpha, 0.0, 255.0) + 0.5) : 0u;
      };
      out[static_cast<std::size_t>(oy) * out_w + ox] =
          IM_COL32(straight(r), straight(g), straight(b), static_cast<unsigned>(alpha + 0.5));
    }
  }
  return out;
}

}  // namespace

struct GlyphAtlas::Bitmap {
  char32_t codepoint = 0;
  int width = 0, height = 0;
  float left = 0, top = 0;
  float advance = 0;
  bool colour = false;
  std::vector<unsigned char> coverage;   // colour == false
  std::vector<std::uint32_t> rgba;       // colour == true
};

// One font: its own FreeType library (so fonts rasterise in parallel), its
// faces at the font's size, the ImFont it fills, and the glyphs the
// toolkit's table cannot hold.
struct GlyphAtlas::Slot {
  struct Face {
    FT_Face face = nullptr;
    float bitmap_scale = 1;  // a face of fixed bitmap sizes, scaled to the font
    bool colour = false;
  };
  std::vector<FaceBytes> sources;
  float size = 16;
  FT_Library library = nullptr;
  std::vector<Face> faces;
  ImFont* font = nullptr;
  ImFontConfig* config = nullptr;
  bool italic = false;
  float ascent = 0;
  float descent = 0;
  std::unordered_map<char32_t, ImFontGlyph> extras;
  bool bmp_extras = false;

  ~Slot() { release_faces(); }

  void open(const FontBake& bake) {
    italic = bake.italic;
    size = bake.size;
    sources = bake.faces;
    load_faces();
    if (!faces.empty() && FT_IS_SCALABLE(faces.front().face)) {
      const FT_Size_Metrics& m = faces.front().face->size->metrics;
      ascent = ceil_pixels(m.ascender);
      descent = ceil_pixels(m.descender);
    } else {
      ascent = std::round(bake.size * 0.8f);
      descent = ascent - bake.size;
    }
  }

  // Open faces hold hundreds of kilobytes each (a CJK face most), for the
  // rare moments glyphs are added: they are closed after each bake and
  // opened again, the same, for the next (about a millisecond a font).
  void load_faces() {
    if (library != nullptr) return;
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      return;
    }
    float ppem = size * 0.8f;
    for (const FaceBytes& source : sources) {
      FT_Face face = nullptr;
      if (FT_New_Memory_Face(library, source.bytes.data(), static_cast<FT_Long>(source.bytes.size()),
                             source.face_index, &face) != 0) {
        continue;
      }
      FT_Select_Charmap(face, FT_ENCODING_UNICODE);
      Face f{face, 1, FT_HAS_COLOR(face) != 0};
      if (FT_IS_SCALABLE(face)) {
        // The real height (ascender to descender) is the size, as in the
        // toolkit's builders; fractional sizes are kept.
        FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, std::lround(size * 64.0f), 0, 0};
        if (FT_Request_Size(face, &request) != 0) {
          FT_Done_Face(face);
          continue;
        }
        if (faces.empty()) ppem = static_cast<float>(face->size->metrics.y_ppem);
      } else if (face->num_fixed_sizes > 0) {
        // Bitmap faces (colour emoji) come in fixed sizes: take the
        // smallest strike not below the font, else the largest, and scale.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
          const FT_Pos have = face->available_sizes[best].y_ppem, next = face->available_sizes[i].y_ppem;
          const FT_Pos want = static_cast<FT_Pos>(ppem * 64);
          if ((have < want && next > have) || (next >= want && next < have)) best = i;
        }
        if (FT_Select_Size(face, best) != 0) {
          FT_Done_Face(face);
          continue;
        }
        f.bitmap_scale = ppem * 64.0f / static_cast<float>(face->available_sizes[best].y_ppem);
      } else {
        FT_Done_Face(face);
        continue;
      }
      faces.push_back(f);
    }
  }

  void release_faces() {
    for (Face& f : faces) FT_Done_Face(f.face);
    faces.clear();
    if (library != nullptr) FT_Done_FreeType(library);
    library = nullptr;
  }

  // The glyphs of a new font's characters, appended to `out`.
  void rasterise_all(const FontBake& bake, std::vector<Bitmap>& out) const {
    for (char32_t c : bake.common_chars) {
      if (auto bitmap = rasterise(c)) out.push_back(std::move(*bitmap));
    }
    rasterise_asked(bake.chars, out, false, {});
  }

  // The glyphs of characters asked for that the font has, appended to
  // `out`, those it has already left out. U+FFFD, the toolkit's stand-in
  // for a missing character, joins only once one is missing: the toolkit
  // keeps an entry for every code point up to a font's highest, so U+FFFD
  // in every font would cost each 64K entries.
  void rasterise_asked(const std::vector<char32_t>& chars, std::vector<Bitmap>& out, bool has_replacement,
                       const std::function<bool(char32_t)>& built) const {
    bool missing = false;
    for (char32_t c : chars) {
      if (built && built(c)) continue;
      if (auto bitmap = rasterise(c)) {
        has_replacement = has_replacement || c == ondrel::utf8::kReplacement;
        out.push_back(std::move(*bitmap));
      } else {
        missing = true;
      }
    }
    if (missing && !has_replacement) {
      if (auto bitmap = rasterise(ondrel::utf8::kReplacement)) out.push_back(std::move(*bitmap));
    }
  }

  // The glyph of `key` from the first face that has its character; for
  // the emoji presentation, the first colour face that has it comes first.
  std::optional<Bitmap> rasterise(char32_t key) const {
    const char32_t c = key & ~kEmojiGlyphBit;
    if (key != c) {
      for (const Face& f : faces) {
        const FT_UInt index = f.colour ? FT_Get_Char_Index(f.face, c) : 0;
        if (index == 0) continue;
        if (auto bitmap = rasterise_colour(f, index, key)) return bitmap;
      }
    }
    for (const Face& f : faces) {
      const FT_UInt index = FT_Get_Char_Index(f.face, c);
      if (index == 0) continue;
      if (f.colour || f.bitmap_scale != 1) return rasterise_colour(f, index, key);
      if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return std::nullopt;
      FT_GlyphSlot glyph = f.face->glyph;
      if (italic) FT_GlyphSlot_Oblique(glyph);
      if (FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;
      const FT_Bitmap& bm = glyph->bitmap;
      if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.width != 0) return std::nullopt;
      Bitmap out;
      out.codepoint = key;
      out.width = static_cast<int>(bm.width);
      out.height = static_cast<int>(bm.rows);
      out.left = static_cast<float>(glyph->bitmap_left);
      out.top = static_cast<float>(glyph->bitmap_top);
      out.advance = ceil_pixels(glyph->advance.x);
      out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
      for (int row = 0; row < out.height; ++row) {
        std::memcpy(out.coverage.data() + static_cast<std::size_t>(row) * out.width, bm.buffer + row * bm.pitch,
                    static_cast<std::size_t>(out.width));
      }
      return out;
    }
    return std::nullopt;
  }

  std::optional<Bitmap> rasterise_colour(const Face& f, FT_UInt index, char32_t key) const {
    if (FT_Load_Glyph(f.face, index, FT_LOAD_COLOR) != 0) return std::nullopt;
    FT_GlyphSlot glyph = f.face->glyph;
    if (glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL) != 0) {
      return std::nullopt;
    }
    const FT_Bitmap& bm = glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return std::nullopt;
    const float s = f.bitmap_scale;
    Bitmap out;
    out.codepoint = key;
    out.colour = true;
    out.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(bm.width) * s)));
    out.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(bm.rows) * s)));
    out.left = std::round(static_cast<float>(glyph->bitmap_left) * s);
    out.top = std::round(static_cast<float>(glyph->bitmap_top) * s);
    out.advance = std::round(static_cast<float>(glyph->advance.x) / 64.0f * s);
    out.rgba = scaled_colour(bm, out.width, out.height);
    return out;
  }
};

// The toolkit's lookup table needs one glyph at least: a font none of whose
// faces loads gets an empty space.
GlyphAtlas::Bitmap GlyphAtlas::blank_space(float size) {
  Bitmap b;
  b.codepoint = ' ';
  b.advance = std::round(size * 0.25f);
  return b;
}

GlyphAtlas::GlyphAtlas(ImFontAtlas& atlas) : atlas_(atlas) {}

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Packer::place(int w, int h, int width, int height_limit, int& x, int& y) {
  // The lowest shelf that takes the glyph without wasting much height.
  Shelf* best = nullptr;
  for (Shelf& s : shelves) {
    if (s.height < h || s.height > h + std::max(4, h / 4) || s.x + w > width) continue;
    if (best == nullptr || s.height < best->height) best = &s;
  }
  if (best == nullptr) {
    if (bottom + h > height_limit || w > width) return false;
    shelves.push_back({bottom, h, 0});
    bottom += h;
    best = &shelves.back();
  }
  x = best->x;
  y = best->y;
  best->x += w;
  return true;
}

bool GlyphAtlas::place_colour(int w, int h, int& x, int& y) {
  if (colour_packer_.place(w, h, kColourTextureWidth, colour_height_, x, y)) return true;
  // Grow the colour texture: the glyphs keep their pixels, their V moves.
  int height = std::max(colour_height_, 64);
  while (height < colour_packer_.bottom + h && height < kMaxColourHeight) height *= 2;
  if (height == colour_height_) height *= 2;
  if (height > kMaxColourHeight) return false;
  const int old_height = colour_height_;
  colour_width_ = kColourTextureWidth;
  colour_height_ = height;
  colour_pixels_.resize(static_cast<std::size_t>(colour_width_) * colour_height_, 0);
  if (old_height > 0) {
    const float ratio = static_cast<float>(old_height) / static_cast<float>(height);
    for (const auto& slot : slots_) {
      for (auto& [c, g] : slot->extras) {
        if (!g.Colored) continue;
        g.V0 *= ratio;
        g.V1 *= ratio;
      }
    }
  }
  colour_changed_ = true;
  return colour_packer_.place(w, h, kColourTextureWidth, colour_height_, x, y);
}

GlyphAtlas::Slot* GlyphAtlas::open_slot(const FontBake& bake) {
  ImFontConfig config;
  config.SizePixels = bake.size;
  config.FontDataOwnedByAtlas = false;  // the bytes are only lent: never copied, never freed here
  std::snprintf(config.Name, sizeof config.Name, "%.2fpx", bake.size);
  config.DstFont = IM_NEW(ImFont);
  atlas_.Fonts.push_back(config.DstFont);
  atlas_.ConfigData.push_back(config);
  auto slot = std::make_unique<Slot>();
  slot->font = config.DstFont;
  slot->config = &atlas_.ConfigData.back();
  by_font_[slot->font] = slot.get();
  slots_.push_back(std::move(slot));
  return slots_.back().get();
}

std::vector<ImFont*> GlyphAtlas::build(const std::vector<FontBake>& bakes) {
  slots_.clear();
  by_font_.clear();
  atlas_.Clear();
  atlas_.TexHeight = 0;
  packer_ = {};
  colour_packer_ = {};
  colour_pixels_.clear();
  colour_width_ = colour_height_ = 0;
  colour_changed_ = true;

  atlas_.ConfigData.reserve(static_cast<int>(bakes.size()) + kSpareFonts);
  for (const FontBake& bake : bakes) open_slot(bake);
  ImFontAtlasBuildInit(&atlas_);

  std::vector<std::vector<Bitmap>> glyphs(bakes.size());
  // Largest sizes first, so the threads finish together. Each font has
  // its own FreeType library: fonts rasterise in parallel.
  std::vector<std::size_t> order(bakes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return bakes[a].size > bakes[b].size; });
  run_parallel(bakes.size(), [&](std::size_t n) {
    const std::size_t i = order[n];
    slots_[i]->open(bakes[i]);
    slots_[i]->rasterise_all(bakes[i], glyphs[i]);
    if (glyphs[i].empty()) glyphs[i].push_back(blank_space(bakes[i].size));
  });
  for (const auto& slot : slots_) {
    ImFontAtlasBuildSetupFont(&atlas_, slot->font, slot->config, slot->ascent, slot->descent);
  }

  // Pack tallest first: shelves then fill with glyphs of one height class.
  struct Item {
    int slot, glyph;  // glyph -1: a custom rectangle of the atlas, index in `slot`
    int w, h, x = 0, y = 0;
  };
  std::vector<Item> items;
  for (int r = 0; r < atlas_.CustomRects.Size; ++r) {
    items.push_back({r, -1, atlas_.CustomRects[r].Width + kPadding, atlas_.CustomRects[r].Height + kPadding});
  }
  for (std::size_t s = 0; s < glyphs.size(); ++s) {
    for (std::size_t g = 0; g < glyphs[s].size(); ++g) {
      const Bitmap& b = glyphs[s][g];
      if (b.width > 0 && b.height > 0 && !b.colour) {
        items.push_back({static_cast<int>(s), static_cast<int>(g), b.width + kPadding, b.height + kPadding});
      }
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.h > b.h; });
  double area = 0;
  for (const Item& item : items) area += static_cast<double>(item.w) * item.h;
  atlas_.TexWidth = kMinTextureWidth;
  while (atlas_.TexWidth < kMaxTextureWidth && area > static_cast<double>(atlas_.TexWidth) * atlas_.TexWidth) {
    atlas_.TexWidth *= 2;
  }
  for (Item& item : items) packer_.place(item.w, item.h, atlas_.TexWidth, INT_MAX, item.x, item.y);

  // Room for fonts and characters asked for later, so they join in place.
  const int used = packer_.bottom;
  atlas_.TexHeight = next_power_of_two(std::max(used + std::max(512, used / 4), 64));
  atlas_.TexUvScale = ImVec2(1.0f / static_cast<float>(atlas_.TexWidth), 1.0f / static_cast<float>(atlas_.TexHeight));
  const std::size_t bytes = static_cast<std::size_t>(atlas_.TexWidth) * atlas_.TexHeight;
  atlas_.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(bytes));
  std::memset(atlas_.TexPixelsAlpha8, 0, bytes);

  std::vector<std::vector<const Item*>> placed(glyphs.size());
  for (std::size_t s = 0; s < glyphs.size(); ++s) placed[s].assign(glyphs[s].size(), nullptr);
  for (const Item& item : items) {
    if (item.glyph < 0) {
      atlas_.CustomRects[item.slot].X = static_cast<unsigned short>(item.x);
      atlas_.CustomRects[item.slot].Y = static_cast<unsigned short>(item.y);
    } else {
      placed[item.slot][item.glyph] = &item;
    }
  }
  for (std::size_t s = 0; s < glyphs.size(); ++s) {
    for (std::size_t g = 0; g < glyphs[s].size(); ++g) {
      const Bitmap& b = glyphs[s][g];
      const Item* item = placed[s][g];
      int x = item ? item->x : 0, y = item ? item->y : 0;
      if (b.colour && !place_colour(b.width + kPadding, b.height + kPadding, x, y)) continue;
      add_glyph(*slots_[s], b, x, y);
    }
  }
  ImFontAtlasBuildFinish(&atlas_);
  dirty_ = {0, atlas_.TexHeight - 1, true};
  release_faces();

  std::vector<ImFont*> fonts;
  for (const auto& slot : slots_) fonts.push_back(slot->font);
  return fonts;
}

void GlyphAtlas::mark_rows(int y0, int y1) {
  if (dirty_.last < dirty_.first) {
    dirty_.first = y0;
    dirty_.last = y1;
  } else {
    dirty_.first = std::min(dirty_.first, y0);
    dirty_.last = std::max(dirty_.last, y1);
  }
}

void GlyphAtlas::add_glyph(Slot& slot, const Bitmap& b, int x, int y) {
  const bool visible = b.width > 0 && b.height > 0;
  ImVec2 scale = atlas_.TexUvScale;
  if (b.colour) {
    scale = ImVec2(1.0f / static_cast<float>(colour_width_), 1.0f / static_cast<float>(colour_height_));
    for (int row = 0; row < b.height; ++row) {
      std::memcpy(colour_pixels_.data() + static_cast<std::size_t>(y + row) * colour_width_ + x,
                  b.rgba.data() + static_cast<std::size_t>(row) * b.width, sizeof(std::uint32_t) * b.width);
    }
    colour_changed_ = true;
  } else if (visible) {
    const int width = atlas_.TexWidth;
    for (int row = 0; row < b.height; ++row) {
      unsigned char* dst = atlas_.TexPixelsAlpha8 + static_cast<std::size_t>(y + row) * width + x;
      const unsigned char* src = b.coverage.data() + static_cast<std::size_t>(row) * b.width;
      std::memcpy(dst, src, static_cast<std::size_t>(b.width));
      if (atlas_.TexPixelsRGBA32 != nullptr) {
        unsigned int* rgba = atlas_.TexPixelsRGBA32 + static_cast<std::size_t>(y + row) * width + x;
        for (int i = 0; i < b.width; ++i) rgba[i] = IM_COL32(255, 255, 255, src[i]);
      }
    }
    mark_rows(y, y + b.height - 1);
  }
  const float x0 = b.left;
  const float y0 = -b.top + std::round(slot.font->Ascent);
  const float u0 = visible ? static_cast<float>(x) * scale.x : 0, v0 = visible ? static_cast<float>(y) * scale.y : 0;
  const float u1 = visible ? static_cast<float>(x + b.width) * scale.x : 0;
  const float v1 = visible ? static_cast<float>(y + b.height) * scale.y : 0;
  if (b.codepoint <= 0xFFFF && !b.colour) {
    slot.font->AddGlyph(slot.config, static_cast<ImWchar>(b.codepoint), x0, y0, x0 + static_cast<float>(b.width),
                        y0 + static_cast<float>(b.height), u0, v0, u1, v1, b.advance);
    return;
  }
  ImFontGlyph g{};
  g.Codepoint = static_cast<unsigned>(b.codepoint) & 0x3FFFFFFFu;
  g.Visible = visible ? 1 : 0;
  g.Colored = b.colour ? 1 : 0;
  g.AdvanceX = b.advance;
  g.X0 = x0;
  g.Y0 = y0;
  g.X1 = x0 + static_cast<float>(b.width);
  g.Y1 = y0 + static_cast<float>(b.height);
  g.U0 = u0;
  g.V0 = v0;
  g.U1 = u1;
  g.V1 = v1;
  slot.extras[b.codepoint] = g;
  if (b.codepoint <= 0xFFFF) slot.bmp_extras = true;  // not an emoji glyph's key: those are never that low
}

bool GlyphAtlas::add(const std::vector<FontBake>& fonts, const std::vector<Addition>& chars,
                     std::vector<ImFont*>& added) {
  if (atlas_.TexPixelsAlpha8 == nullptr) return false;
  if (atlas_.ConfigData.Size + static_cast<int>(fonts.size()) > atlas_.ConfigData.Capacity) return false;

  // One job per font: the new fonts with their characters, then the built
  // fonts that gain characters.
  struct Job {
    Slot* slot;
    const FontBake* bake;  // a new font: opened first
    const std::vector<char32_t>* chars;
    std::vector<Bitmap> glyphs;
  };
  std::vector<Job> jobs;
  for (const FontBake& bake : fonts) jobs.push_back({open_slot(bake), &bake, &bake.chars, {}});
  for (const Addition& a : chars) {
    const auto it = by_font_.find(a.font);
    if (it != by_font_.end()) jobs.push_back({it->second, nullptr, &a.chars, {}});
  }
  run_parallel(jobs.size(), [&](std::size_t i) {
    Job& job = jobs[i];
    if (job.bake != nullptr) {
      job.slot->open(*job.bake);
    } else {
      job.slot->load_faces();
    }
    const Slot& slot = *job.slot;
    const auto built = [&](char32_t c) {
      return slot.extras.contains(c) || (c <= 0xFFFF && slot.font->FindGlyphNoFallback(static_cast<ImWchar>(c)));
    };
    if (job.bake != nullptr) {
      slot.rasterise_all(*job.bake, job.glyphs);
    } else {
      slot.rasterise_asked(*job.chars, job.glyphs, built(ondrel::utf8::kReplacement), built);
    }
    if (job.bake != nullptr && job.glyphs.empty()) job.glyphs.push_back(blank_space(job.bake->size));
  });
  for (Job& job : jobs) {
    if (job.bake != nullptr) {
      ImFontAtlasBuildSetupFont(&atlas_, job.slot->font, job.slot->config, job.slot->ascent, job.slot->descent);
      added.push_back(job.slot->font);
    }
  }

  struct Placed {
    Slot* slot;
    const Bitmap* bitmap;
    int x = 0, y = 0;
  };
  std::vector<Placed> placed;
  for (Job& job : jobs) {
    for (const Bitmap& b : job.glyphs) placed.push_back({job.slot, &b});
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.bitmap->height > b.bitmap->height; });
  for (Placed& p : placed) {
    const Bitmap& b = *p.bitmap;
    if (b.width == 0 || b.height == 0) continue;
    const bool ok = b.colour ? place_colour(b.width + kPadding, b.height + kPadding, p.x, p.y)
                             : packer_.place(b.width + kPadding, b.height + kPadding, atlas_.TexWidth,
                                             atlas_.TexHeight, p.x, p.y);
    if (!ok) return false;
  }
  for (Job& job : jobs) {
    // The lookup table's TAB glyph sits last; it is made again below.
    ImVector<ImFontGlyph>& list = job.slot->font->Glyphs;
    if (!list.empty() && list.back().Codepoint == '\t') list.pop_back();
  }
  for (const Placed& p : placed) add_glyph(*p.slot, *p.bitmap, p.x, p.y);
  for (Job& job : jobs) {
    // The table keeps the stand-in it settled on; U+FFFD may have joined.
    job.slot->font->FallbackChar = static_cast<ImWchar>(ondrel::utf8::kReplacement);
    job.slot->font->BuildLookupTable();
  }
  release_faces();
  return true;
}

const ImFontGlyph* GlyphAtlas::find(const ImFont* font, char32_t c) const {
  if (const auto it = by_font_.find(font); it != by_font_.end() && !it->second->extras.empty()) {
    if (const auto g = it->second->extras.find(c); g != it->second->extras.end()) return &g->second;
  }
  if (c > 0xFFFF) return nullptr;
  return font->FindGlyphNoFallback(static_cast<ImWchar>(c));
}

bool GlyphAtlas::has_bmp_extras(const ImFont* font) const {
  const auto it = by_font_.find(font);
  return it != by_font_.end() && it->second->bmp_extras;
}

const std::unordered_map<char32_t, ImFontGlyph>* GlyphAtlas::extras(const ImFont* font) const {
  const auto it = by_font_.find(font);
  return it != by_font_.end() ? &it->second->extras : nullptr;
}

void GlyphAtlas::release_faces() {
  for (const auto& slot : slots_) slot->release_faces();
}

bool GlyphAtlas::faces_open() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const auto& slot) { return slot->library != nullptr; });
}

DirtyRows GlyphAtlas::take_dirty_rows() { return std::exchange(dirty_, DirtyRows{}); }

bool GlyphAtlas::take_colour_changed() { return std::exchange(colour_changed_, false); }

}  // namespace ui
