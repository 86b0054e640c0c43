#include "ui/fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui_freetype.h>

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

FontData embedded(const char* name) {
  FontData data;
  if (auto bytes = ondrel::assets::find(name)) data.bytes = *bytes;
  return data;
}

}  // namespace

FontManager::FontManager() {
  atlas_.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  // The atlas texture is rebuilt often; a power-of-two width keeps it small.
  atlas_.TexDesiredWidth = 2048;
  for (const auto& range : kBaseRanges) {
    for (unsigned c = range[0]; c <= range[1]; ++c) included_.set(c);
  }
  definitions_ = default_definitions();
}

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
    it = face_loads(it->second) ? std::next(it) : definitions.data.erase(it);
  }
  definitions_ = std::move(definitions);
  dirty_ = true;
}

const std::vector<std::string>& FontManager::family_faces(const std::string& family) const {
  if (auto it = definitions_.families.find(family); it != definitions_.families.end()) return it->second;
  if (auto it = definitions_.families.find(kProportional); it != definitions_.families.end()) return it->second;
  static const std::vector<std::string> kNone;  // constant: no faces at all
  return kNone;
}

ImFont* FontManager::get(const std::string& family, float size, bool italic) {
  const std::string& known = definitions_.families.contains(family) ? family : std::string(kProportional);
  const Key key{known, static_cast<int>(std::lround(std::max(size, 1.0f) * 100.0f)), italic};
  if (auto it = baked_.find(key); it != baked_.end()) return it->second;
  if (std::find(wanted_.begin(), wanted_.end(), key) == wanted_.end()) {
    wanted_.push_back(key);
    dirty_ = true;
  }
  // Until the next rebuild, the nearest baked size of the family stands in.
  ImFont* best = nullptr;
  int best_distance = 0;
  for (const auto& [k, font] : baked_) {
    const int distance = std::abs(k.size_centi - key.size_centi) + (k.family == key.family ? 0 : 1000000);
    if (best == nullptr || distance < best_distance) {
      best = font;
      best_distance = distance;
    }
  }
  if (best != nullptr) return best;
  return atlas_.Fonts.empty() ? ImGui::GetFont() : atlas_.Fonts[0];
}

void FontManager::note_text(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {  // ASCII is always present
      ++pos;
      continue;
    }
    char32_t c = ondrel::utf8::decode(text, pos);
    if (c > 0xFFFF) c = ondrel::utf8::kReplacement;
    if (!included_.test(c)) {
      included_.set(c);
      dirty_ = true;
    }
  }
}

void FontManager::build_ranges() {
  ranges_.clear();
  for (unsigned c = 1; c < 0x10000; ++c) {
    if (!included_.test(c)) continue;
    unsigned last = c;
    while (last + 1 < 0x10000 && included_.test(last + 1)) ++last;
    ranges_.push_back(static_cast<ImWchar>(c));
    ranges_.push_back(static_cast<ImWchar>(last));
    c = last;
  }
  ranges_.push_back(0);
}

bool FontManager::rebuild() {
  if (!dirty_) return false;
  const auto start = std::chrono::steady_clock::now();
  atlas_.Clear();
  baked_.clear();
  build_ranges();
  if (wanted_.empty()) wanted_.push_back(Key{kProportional, 1600, false});
  for (const Key& key : wanted_) {
    bool first = true;
    for (const std::string& face : family_faces(key.family)) {
      const auto it = definitions_.data.find(face);
      if (it == definitions_.data.end()) continue;
      const auto bytes = it->second.data();
      if (bytes.empty()) continue;
      ImFontConfig config;
      config.FontData = const_cast<unsigned char*>(bytes.data());  // read only, never freed by the atlas
      config.FontDataSize = static_cast<int>(bytes.size());
      config.FontDataOwnedByAtlas = false;
      config.FontNo = it->second.face_index;
      config.SizePixels = static_cast<float>(key.size_centi) / 100.0f;
      config.GlyphRanges = ranges_.data();
      config.MergeMode = !first;
      config.OversampleH = config.OversampleV = 1;
      config.PixelSnapH = false;
      if (key.italic) config.FontBuilderFlags |= ImGuiFreeTypeBuilderFlags_Oblique;
      ImFont* font = atlas_.AddFont(&config);
      if (first) baked_[key] = font;
      first = false;
    }
  }
  if (atlas_.Fonts.empty()) atlas_.AddFontDefault();
  atlas_.Build();
  dirty_ = false;
  ++rebuild_count_;
  last_rebuild_ms_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return true;
}

}  // namespace ui
