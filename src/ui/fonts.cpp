/*
 * Keeps one character set shared by all fonts and bakes every wanted size with it through
 * GlyphAtlas. The constructor fills the set with the base ranges and records which Han characters
 * lie in the atlas's common Simplified Chinese ranges. note_text adds new characters to pending_,
 * bringing in the common Han characters of the same 256-character block; get queues keys it has
 * not seen in wanted_ and forces a full build. rebuild adds pending characters in place when it
 * can, and otherwise bakes every wanted font again with all included characters.
 */
#include "ui/fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cmath>

#include "assets/assets.hpp"
#include "text/utf8.hpp"
#include "ui/style.hpp"

namespace ui {

namespace {

// Always in the atlas: Latin with its supplements, Greek, Cyrillic, general
// punctuation, currency signs and the replacement character.
constexpr ImWchar kBaseRanges[][2] = {
    {0x0020, 0x017F}, {0x0370, 0x03FF}, {0x0400, 0x04FF}, {0x2000, 0x206F},
    {0x20A0, 0x20BF}, {0x2190, 0x2193}, {0xFFFD, 0xFFFD},
};

// Uses a fresh FreeType library on each call and frees it before returning.
bool face_loads(const FontData& data) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  const auto bytes = data.data();
  const bool ok = FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), data.face_index,
                                     &face) == 0;
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok;
}

// The Han block (U+4E00..U+9FFF) is batched by blocks of 256 characters.
constexpr unsigned kHanFirst = 0x4E00;
constexpr unsigned kHanLast = 0x9FFF;

FontData embedded(const char* name) {
  FontData data;
  if (auto bytes = ondrel::assets::find(name)) data.bytes = *bytes;
  return data;
}

}  // namespace

// Each common range is cut down to the Han block; characters of those ranges outside
// U+4E00..U+9FFF are not set in common_han_.
FontManager::FontManager() {
  for (const auto& range : kBaseRanges) {
    for (unsigned c = range[0]; c <= range[1]; ++c) included_.set(c);
  }
  // The ranges come as pairs, ending at a zero.
  for (const ImWchar* r = atlas_.GetGlyphRangesChineseSimplifiedCommon(); r[0] != 0; r += 2) {
    for (unsigned c = std::max<unsigned>(r[0], kHanFirst); c <= std::min<unsigned>(r[1], kHanLast); ++c) {
      common_han_.set(c);
    }
  }
  definitions_ = default_definitions();
}

FontManager::~FontManager() = default;

FontDefinitions FontManager::default_definitions() {
  FontDefinitions d;
  d.data["dejavu-sans"] = embedded("DejaVuSans.ttf");
  d.data["dejavu-sans-mono"] = embedded("DejaVuSansMono.ttf");
  d.families[kProportional] = {"dejavu-sans"};
  d.families[kMonospace] = {"dejavu-sans-mono"};
  return d;
}

void FontManager::install(FontDefinitions definitions) {
  // Faces the renderer cannot read are dropped here: one bad file would
  // otherwise fail the whole atlas.
  for (auto it = definitions.data.begin(); it != definitions.data.end();) {
    // Every install sets full_needed_, even when the definitions are unchanged.
    it = face_loads(it->second) ? std::next(it) : definitions.data.erase(it);
  }
  // The old bytes stay alive until the full build that replaces their faces.
  if (built_definitions_.data.empty()) built_definitions_ = std::move(definitions_);
  definitions_ = std::move(definitions);
  full_needed_ = true;
}

const std::vector<std::string>& FontManager::family_faces(const std::string& family) const {
  if (auto it = definitions_.families.find(family); it != definitions_.families.end()) return it->second;
  if (auto it = definitions_.families.find(kProportional); it != definitions_.families.end()) return it->second;
  return no_faces_;
}

ImFont* FontManager::get(const std::string& family, float size, bool italic) {
  const std::string& known = definitions_.families.contains(family) ? family : std::string(kProportional);
  // Sizes below 1 point count as 1; keys use hundredths of a point.
  const Key key{known, static_cast<int>(std::lround(std::max(size, 1.0f) * 100.0f)), italic};
  if (auto it = baked_.find(key); it != baked_.end()) return it->second;
  // Each key is queued only once; a new key forces a full build, because only full_build creates
  // fonts.
  if (std::find(wanted_.begin(), wanted_.end(), key) == wanted_.end()) {
    wanted_.push_back(key);
    full_needed_ = true;
  }
  // Until the next rebuild, the nearest baked size of the family stands in.
  ImFont* best = nullptr;
  int best_distance = 0;
  for (const auto& [k, font] : baked_) {
    // Fonts of the same family are preferred by a penalty of 1000000 centipoints on any other
    // family.
    const int distance = std::abs(k.size_centi - key.size_centi) + (k.family == key.family ? 0 : 1000000);
    if (best == nullptr || distance < best_distance) {
      best = font;
      best_distance = distance;
    }
  }
  if (best != nullptr) return best;
  return atlas_.Fonts.empty() ? ImGui::GetFont() : atlas_.Fonts[0];
}

void FontManager::include(unsigned c) {
  // c is queued only the first time, so pending_ holds no duplicates.
  if (included_.test(c)) return;
  included_.set(c);
  pending_.push_back(static_cast<ImWchar>(c));
}

void FontManager::note_text(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {  // ASCII is always present
      ++pos;
      continue;
    }
    char32_t c = ondrel::utf8::decode(text, pos);
    // Characters above U+FFFF are noted as the replacement character.
    if (c > 0xFFFF) c = ondrel::utf8::kReplacement;
    if (included_.test(c)) continue;
    if (c >= kHanFirst && c <= kHanLast) {
      // block is the start of the aligned 256-character block; for example, U+4E2D gives U+4E00.
      // The loop is clipped to the Han range.
      const unsigned block = static_cast<unsigned>(c) & ~0xFFu;
      for (unsigned k = std::max(block, kHanFirst); k <= std::min(block + 0xFF, kHanLast); ++k) {
        if (common_han_.test(k)) include(k);
      }
    }
    // c itself is included even when it is not among the common characters.
    include(static_cast<unsigned>(c));
  }
}

void FontManager::full_build() {
  if (wanted_.empty()) wanted_.push_back(Key{kProportional, 1600, false});
  std::vector<FontBake> bakes;
  bakes.reserve(wanted_.size());
  for (const Key& key : wanted_) {
    FontBake bake;
    bake.size = static_cast<float>(key.size_centi) / 100.0f;
    bake.italic = key.italic;
    for (const std::string& face : family_faces(key.family)) {
      const auto it = definitions_.data.find(face);
      if (it == definitions_.data.end() || it->second.data().empty()) continue;
      bake.faces.push_back({it->second.data(), it->second.face_index});
    }
    bakes.push_back(std::move(bake));
  }
  std::vector<ImWchar> chars;
  // chars lists every included character in ascending order, starting from 1.
  for (unsigned c = 1; c < 0x10000; ++c) {
    if (included_.test(c)) chars.push_back(static_cast<ImWchar>(c));
  }
  // fonts comes back in the order of wanted_, which the loop below relies on.
  const std::vector<ImFont*> fonts = glyphs_.build(bakes, chars);
  built_definitions_ = {};  // no face of the atlas points into them any more
  baked_.clear();
  for (std::size_t i = 0; i < wanted_.size(); ++i) baked_[wanted_[i]] = fonts[i];
  ++full_rebuild_count_;
}

bool FontManager::rebuild() {
  if (!needs_rebuild()) return false;
  const auto start = std::chrono::steady_clock::now();
  bool full = full_needed_;
  if (!full) {
    // pending_ is sorted before it is passed to add.
    std::sort(pending_.begin(), pending_.end());
    full = !glyphs_.add(pending_);
  }
  // If the in-place add fails, the full build still bakes the pending characters, because they are
  // already set in included_.
  if (full) full_build();
  pending_.clear();
  full_needed_ = false;
  ++rebuild_count_;
  // The duration of this rebuild, in milliseconds.
  last_rebuild_ms_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return true;
}

}  // namespace ui
