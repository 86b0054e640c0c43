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
#include <optional>
#include <thread>

namespace ui {

namespace {

// The narrowest texture is wide enough for a few dozen large glyphs a
// shelf; more glyphs widen it, so it stays within common texture limits.
constexpr int kMinTextureWidth = 2048;
constexpr int kMaxTextureWidth = 8192;
constexpr int kPadding = 1;
constexpr int kMaxThreads = 8;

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

}  // namespace

struct GlyphAtlas::Bitmap {
  ImWchar codepoint = 0;
  int width = 0, height = 0;
  int left = 0, top = 0;
  float advance = 0;
  std::vector<unsigned char> pixels;
};

// One font: its own FreeType library (so fonts rasterise in parallel), its
// faces at the font's size, and the ImFont it fills.
struct GlyphAtlas::Slot {
  FT_Library library = nullptr;
  std::vector<FT_Face> faces;
  ImFont* font = nullptr;
  int config_index = 0;
  bool italic = false;
  float ascent = 0;
  float descent = 0;

  ~Slot() {
    for (FT_Face face : faces) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  void open(const FontBake& bake) {
    italic = bake.italic;
    if (FT_Init_FreeType(&library) != 0) return;
    for (const FaceBytes& source : bake.faces) {
      FT_Face face = nullptr;
      if (FT_New_Memory_Face(library, source.bytes.data(), static_cast<FT_Long>(source.bytes.size()),
                             source.face_index, &face) != 0) {
        continue;
      }
      FT_Select_Charmap(face, FT_ENCODING_UNICODE);
      // The real height (ascender to descender) is the size, as in the
      // toolkit's builders; fractional sizes are kept.
      FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, std::lround(bake.size * 64.0f), 0, 0};
      if (FT_Request_Size(face, &request) != 0) {
        FT_Done_Face(face);
        continue;
      }
      faces.push_back(face);
    }
    if (!faces.empty()) {
      const FT_Size_Metrics& m = faces.front()->size->metrics;
      ascent = ceil_pixels(m.ascender);
      descent = ceil_pixels(m.descender);
    }
  }

  // The glyph of `c` from the first face that has it.
  std::optional<Bitmap> rasterise(ImWchar c) const {
    for (FT_Face face : faces) {
      const FT_UInt index = FT_Get_Char_Index(face, c);
      if (index == 0) continue;
      if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return std::nullopt;
      FT_GlyphSlot glyph = face->glyph;
      if (italic) FT_GlyphSlot_Oblique(glyph);
      if (FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;
      const FT_Bitmap& bm = glyph->bitmap;
      if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.width != 0) return std::nullopt;
      Bitmap out;
      out.codepoint = c;
      out.width = static_cast<int>(bm.width);
      out.height = static_cast<int>(bm.rows);
      out.left = glyph->bitmap_left;
      out.top = glyph->bitmap_top;
      out.advance = ceil_pixels(glyph->advance.x);
      out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
      for (int row = 0; row < out.height; ++row) {
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(row) * out.width, bm.buffer + row * bm.pitch,
                    static_cast<std::size_t>(out.width));
      }
      return out;
    }
    return std::nullopt;
  }
};

GlyphAtlas::GlyphAtlas(ImFontAtlas& atlas) : atlas_(atlas) {}

GlyphAtlas::~GlyphAtlas() { release_slots(); }

void GlyphAtlas::release_slots() { slots_.clear(); }

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  const int limit = atlas_.TexHeight > 0 ? atlas_.TexHeight : INT_MAX;
  // The lowest shelf that takes the glyph without wasting much height.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    if (s.height < h || s.height > h + std::max(4, h / 4) || s.x + w > atlas_.TexWidth) continue;
    if (best == nullptr || s.height < best->height) best = &s;
  }
  if (best == nullptr) {
    if (shelves_bottom_ + h > limit || w > atlas_.TexWidth) return false;
    shelves_.push_back({shelves_bottom_, h, 0});
    shelves_bottom_ += h;
    best = &shelves_.back();
  }
  x = best->x;
  y = best->y;
  best->x += w;
  return true;
}

std::vector<ImFont*> GlyphAtlas::build(const std::vector<FontBake>& bakes, std::span<const ImWchar> chars) {
  release_slots();
  atlas_.Clear();
  atlas_.TexHeight = 0;
  shelves_.clear();
  shelves_bottom_ = 0;

  // Configs first: the fonts point into the vector, which must not grow later.
  atlas_.ConfigData.reserve(static_cast<int>(bakes.size()));
  for (const FontBake& bake : bakes) {
    ImFontConfig config;
    config.SizePixels = bake.size;
    config.FontDataOwnedByAtlas = false;  // the bytes are only lent: never copied, never freed here
    std::snprintf(config.Name, sizeof config.Name, "%.2fpx", bake.size);
    config.DstFont = IM_NEW(ImFont);
    atlas_.Fonts.push_back(config.DstFont);
    atlas_.ConfigData.push_back(config);
  }
  ImFontAtlasBuildInit(&atlas_);

  std::vector<std::vector<Bitmap>> glyphs(bakes.size());
  for (std::size_t i = 0; i < bakes.size(); ++i) {
    auto slot = std::make_unique<Slot>();
    slot->config_index = static_cast<int>(i);
    slot->font = atlas_.Fonts[static_cast<int>(i)];
    slots_.push_back(std::move(slot));
  }
  // Largest sizes first, so the threads finish together. Each font has
  // its own FreeType library: fonts rasterise in parallel.
  std::vector<std::size_t> order(bakes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return bakes[a].size > bakes[b].size; });
  run_parallel(bakes.size(), [&](std::size_t n) {
    const std::size_t i = order[n];
    slots_[i]->open(bakes[i]);
    for (ImWchar c : chars) {
      if (auto bitmap = slots_[i]->rasterise(c)) glyphs[i].push_back(std::move(*bitmap));
    }
  });
  for (const auto& slot : slots_) {
    ImFontAtlasBuildSetupFont(&atlas_, slot->font, &atlas_.ConfigData[slot->config_index], slot->ascent, slot->descent);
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
      if (b.width > 0 && b.height > 0) {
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
  for (Item& item : items) place(item.w, item.h, item.x, item.y);

  // Room for characters seen later, so typing does not rebuild everything.
  const int used = shelves_bottom_;
  atlas_.TexHeight = next_power_of_two(std::max(used + std::max(256, used / 4), 64));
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
      const Item* item = placed[s][g];
      add_glyph(*slots_[s], glyphs[s][g], item ? item->x : 0, item ? item->y : 0);
    }
  }
  ImFontAtlasBuildFinish(&atlas_);

  std::vector<ImFont*> fonts;
  for (const auto& slot : slots_) fonts.push_back(slot->font);
  return fonts;
}

void GlyphAtlas::add_glyph(const Slot& slot, const Bitmap& b, int x, int y) {
  const int width = atlas_.TexWidth;
  for (int row = 0; row < b.height; ++row) {
    unsigned char* dst = atlas_.TexPixelsAlpha8 + static_cast<std::size_t>(y + row) * width + x;
    const unsigned char* src = b.pixels.data() + static_cast<std::size_t>(row) * b.width;
    std::memcpy(dst, src, static_cast<std::size_t>(b.width));
    if (atlas_.TexPixelsRGBA32 != nullptr) {
      unsigned int* rgba = atlas_.TexPixelsRGBA32 + static_cast<std::size_t>(y + row) * width + x;
      for (int i = 0; i < b.width; ++i) rgba[i] = IM_COL32(255, 255, 255, src[i]);
    }
  }
  const ImVec2 scale = atlas_.TexUvScale;
  const float x0 = static_cast<float>(b.left);
  const float y0 = static_cast<float>(-b.top) + std::round(slot.font->Ascent);
  const bool visible = b.width > 0 && b.height > 0;
  slot.font->AddGlyph(&atlas_.ConfigData[slot.config_index], b.codepoint, x0, y0, x0 + static_cast<float>(b.width),
                      y0 + static_cast<float>(b.height), visible ? static_cast<float>(x) * scale.x : 0,
                      visible ? static_cast<float>(y) * scale.y : 0,
                      visible ? static_cast<float>(x + b.width) * scale.x : 0,
                      visible ? static_cast<float>(y + b.height) * scale.y : 0, b.advance);
}

bool GlyphAtlas::add(std::span<const ImWchar> chars) {
  if (slots_.empty() || atlas_.TexPixelsAlpha8 == nullptr) return false;
  struct Pending {
    Slot* slot;
    Bitmap bitmap;
    int x = 0, y = 0;
  };
  std::vector<Pending> pending;
  for (const auto& slot : slots_) {
    for (ImWchar c : chars) {
      if (slot->font->FindGlyphNoFallback(c) != nullptr) continue;
      if (auto bitmap = slot->rasterise(c)) pending.push_back({slot.get(), std::move(*bitmap)});
    }
  }
  if (pending.empty()) return true;
  std::stable_sort(pending.begin(), pending.end(),
                   [](const Pending& a, const Pending& b) { return a.bitmap.height > b.bitmap.height; });
  for (Pending& p : pending) {
    if (p.bitmap.width == 0 || p.bitmap.height == 0) continue;
    if (!place(p.bitmap.width + kPadding, p.bitmap.height + kPadding, p.x, p.y)) return false;
  }
  for (const auto& slot : slots_) {
    // The lookup table's TAB glyph sits last; it is made again below.
    ImVector<ImFontGlyph>& list = slot->font->Glyphs;
    if (!list.empty() && list.back().Codepoint == '\t') list.pop_back();
  }
  for (const Pending& p : pending) add_glyph(*p.slot, p.bitmap, p.x, p.y);
  for (const auto& slot : slots_) slot->font->BuildLookupTable();
  return true;
}

}  // namespace ui
