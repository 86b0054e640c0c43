/*
 * Keeps one entry per family, size and italic flag, holding the characters that font must contain,
 * and turns these entries into an atlas through GlyphAtlas. note_text sets characters in the
 * entry's bitset (below U+10000) or its astral set, and queues the new ones as pending; entry
 * queues unknown keys in pending_fonts_. rebuild first tries add_in_place for pending fonts and
 * characters, and falls back to full_build, which drops entries unused for kKeepFrames frames and
 * bakes the rest again; install forces a full build. After a bake, rebuild releases the pages of
 * mapped and embedded font files.
 */
#include "ui/font_manager.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <system_error>

#include "text/utf8.hpp"
#include "platform/platform.hpp"
#include "assets/assets.hpp"

namespace ui {

namespace {

// In every font: Latin with its supplements, Greek, Cyrillic, general
// punctuation and currency signs. The replacement character joins a font
// when something is missing from it (see the glyph atlas).
constexpr unsigned kBaseRanges[][2] = {
    {0x0020, 0x017F}, {0x0370, 0x03FF}, {0x0400, 0x04FF}, {0x2000, 0x206F}, {0x20A0, 0x20BF}, {0x2190, 0x2193},
};

// Linear scan of the few base ranges; bake_of uses it to sort characters into common_chars.
bool in_base_ranges(std::size_t c) {
  return std::any_of(std::begin(kBaseRanges), std::end(kBaseRanges),
                     [c](const auto& range) { return c >= range[0] && c <= range[1]; });
}

// Fonts not asked for in this many frames are left out of a full build.
constexpr int kKeepFrames = 600;

// FreeType library tied to this object's lifetime: library stays null if initialisation fails, and
// the destructor frees it only when it is set.
struct FreeType {
  FT_Library library = nullptr;
  FreeType() { FT_Init_FreeType(&library); }
  ~FreeType() {
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// Opens and closes the face in a private library only to learn whether FreeType accepts the bytes
// at face_index.
bool face_loads(const FontData& data) {
  FreeType ft;
  if (ft.library == nullptr) return false;
  FT_Face face = nullptr;
  const auto bytes = data.data();
  const bool ok = FT_New_Memory_Face(ft.library, bytes.data(), static_cast<FT_Long>(bytes.size()), data.face_index,
                                     &face) == 0;
  if (face != nullptr) FT_Done_Face(face);
  return ok;
}

// The bytes stay empty when the asset is not found; bake_of skips such faces.
FontData embedded(const char* name) {
  FontData data;
  if (auto bytes = ondrel::assets::find(name)) data.bytes = *bytes;
  return data;
}

// Bytes of a face compiled into the program (constant data of its file).
bool is_embedded(std::span<const unsigned char> bytes) {
  // Compares addresses: the span must lie wholly inside one asset's bytes. An empty span is never
  // reported as embedded, even when its pointer falls inside an asset.
  const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
  for (const ondrel::assets::Asset& asset : ondrel::assets::all()) {
    const auto from = reinterpret_cast<std::uintptr_t>(asset.bytes.data());
    if (at >= from && at + bytes.size() <= from + asset.bytes.size()) return !bytes.empty();
  }
  return false;
}

// Compares by identity rather than content: for each name, the same pointer, size and face index.
// Both maps are ordered by name, so walking them side by side compares matching keys.
bool same_data(const FontDefinitions& a, const FontDefinitions& b) {
  if (a.families != b.families || a.data.size() != b.data.size()) return false;
  for (auto i = a.data.begin(), j = b.data.begin(); i != a.data.end(); ++i, ++j) {
    if (i->first != j->first || i->second.bytes.data() != j->second.bytes.data() ||
        i->second.bytes.size() != j->second.bytes.size() || i->second.face_index != j->second.face_index) {
      return false;
    }
  }
  return true;
}

// Splits on single spaces and tests whole words only. pos = end + 1 steps past the end of the
// string, which ends the loop.
bool names_simplified(std::string_view family) {
  // A word of the family name: "Noto Sans CJK SC", "Source Han Sans CN".
  for (std::size_t pos = 0; pos < family.size();) {
    const std::size_t end = std::min(family.find(' ', pos), family.size());
    const std::string_view word = family.substr(pos, end - pos);
    if (word == "SC" || word == "CN" || word == "GB" || word == "Hans") return true;
    pos = end + 1;
  }
  return false;
}

// Looks only at Microsoft-platform name records in the Chinese (PRC) language, for the family or
// typographic family name; records that fail to load are skipped.
bool has_prc_family_name(FT_Face face) {
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    if (name.platform_id == TT_PLATFORM_MICROSOFT && name.language_id == TT_MS_LANGID_CHINESE_PRC &&
        (name.name_id == TT_NAME_ID_FONT_FAMILY || name.name_id == TT_NAME_ID_TYPOGRAPHIC_FAMILY)) {
      return true;
    }
  }
  return false;
}

}  // namespace

int simplified_chinese_face(std::span<const unsigned char> bytes) {
  FreeType ft;
  if (ft.library == nullptr) return 0;
  FT_Face probe = nullptr;
  // Face index -1 opens the collection only to read num_faces.
  if (FT_New_Memory_Face(ft.library, bytes.data(), static_cast<FT_Long>(bytes.size()), -1, &probe) != 0) return 0;
  const FT_Long count = probe->num_faces;
  FT_Done_Face(probe);
  if (count <= 1) return 0;
  int by_language = -1;
  for (FT_Long i = 0; i < count; ++i) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(ft.library, bytes.data(), static_cast<FT_Long>(bytes.size()), i, &face) != 0) continue;
    const bool named = face->family_name != nullptr && names_simplified(face->family_name);
    // The first face with a PRC family name is remembered, but a face whose name marks it as
    // Simplified Chinese wins at once, even when it comes later.
    if (!named && by_language < 0 && has_prc_family_name(face)) by_language = static_cast<int>(i);
    FT_Done_Face(face);
    if (named) return static_cast<int>(i);
  }
  // by_language is -1 when no face matched, which gives 0.
  return std::max(by_language, 0);
}

FontManager::FontManager() { definitions_ = default_definitions(); }

FontManager::~FontManager() = default;

FontDefinitions FontManager::default_definitions() {
  FontDefinitions d;
  d.data["dejavu-sans"] = embedded("DejaVuSans.ttf");
  d.data["dejavu-sans-mono"] = embedded("DejaVuSansMono.ttf");
  d.families[kProportional] = {"dejavu-sans"};
  d.families[kMonospace] = {"dejavu-sans-mono"};
  return d;
}

// A cached mapping is reused only when the file's size and modification time still match and some
// holder still keeps the mapping alive; otherwise the file is mapped again and the cache entry is
// replaced.
std::optional<FontData> FontManager::map_file(const std::filesystem::path& path, int face_index) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // If file_size failed, ec stays set and last_write_time is not called; the cache is then neither
  // read nor written.
  const auto modified = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
  if (!ec) {
    if (const auto it = mapped_.find(path); it != mapped_.end() && it->second.size == size &&
                                            it->second.modified == modified) {
      if (std::shared_ptr<const ondrel::platform::MappedFile> keeper = it->second.keeper.lock()) {
        return FontData{it->second.bytes, std::move(keeper), face_index};
      }
    }
  }
  auto file = ondrel::platform::map_file(path);
  if (!file) return std::nullopt;
  std::shared_ptr<const ondrel::platform::MappedFile> mapping = std::move(file.value());
  FontData data{mapping->bytes(), mapping, face_index};
  // The cache holds only a weak reference, so a mapping lives only as long as some FontData keeps
  // it.
  if (!ec) mapped_[path] = MappedFile{mapping, data.bytes, size, modified};
  return data;
}

void FontManager::install(FontDefinitions definitions) {
  // This check runs before any face is loaded, so installing unchanged definitions again opens no
  // face.
  if (same_data(definitions, definitions_)) return;  // the bytes are already the built ones
  // Faces the renderer cannot read are dropped here: one bad file would
  // otherwise fail the whole atlas.
  for (auto it = definitions.data.begin(); it != definitions.data.end();) {
    it = face_loads(it->second) ? std::next(it) : definitions.data.erase(it);
  }
  // Checked again after bad faces are dropped, since those may have been the only difference.
  if (same_data(definitions, definitions_)) return;
  // The old bytes stay alive until the full build that replaces their faces.
  if (built_definitions_.data.empty()) built_definitions_ = std::move(definitions_);
  definitions_ = std::move(definitions);
  full_needed_ = true;
}

// A missing family falls back to the proportional family, then to an empty list.
const std::vector<std::string>& FontManager::family_faces(const std::string& family) const {
  if (auto it = definitions_.families.find(family); it != definitions_.families.end()) return it->second;
  if (auto it = definitions_.families.find(kProportional); it != definitions_.families.end()) return it->second;
  return no_faces_;
}

FontManager::Key FontManager::key_of(const std::string& family, float size, bool italic) const {
  const std::string& known = definitions_.families.contains(family) ? family : std::string(kProportional);
  // Sizes are clamped to 1..1000 points, and NaN or infinite sizes become 16. size_centi is the
  // size in rounded hundredths, so 12.3 becomes 1230.
  const float usable = std::isfinite(size) ? std::clamp(size, 1.0f, 1000.0f) : 16.0f;
  return Key{known, static_cast<int>(std::lround(usable * 100.0f)), italic};
}

FontManager::Entry& FontManager::entry(const Key& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    // A new entry starts with every base range set, so note never queues those characters, and the
    // entry is queued as a pending font.
    it = entries_.emplace(key, Entry{}).first;
    for (const auto& range : kBaseRanges) {
      for (unsigned c = range[0]; c <= range[1]; ++c) it->second.chars->set(c);
    }
    pending_fonts_.insert(key);
  }
  // Each use stamps the entry with the current frame, which keeps it from being dropped by
  // full_build.
  it->second.last_used = frame_;
  return it->second;
}

ImFont* FontManager::get(const std::string& family, float size, bool italic) {
  const Key key = key_of(family, size, italic);
  const Entry& e = entry(key);
  if (e.font != nullptr) return e.font;
  // Until the next rebuild, the nearest baked size of the family stands in.
  ImFont* best = nullptr;
  int best_distance = 0;
  for (const auto& [k, other] : entries_) {
    if (other.font == nullptr) continue;
    // Fonts of the same family are preferred by a penalty of 1000000 centipoints on other
    // families. Since sizes are clamped to 1000 points, any size difference is at most 99900, so
    // the penalty always outweighs it.
    const int distance = std::abs(k.size_centi - key.size_centi) + (k.family == key.family ? 0 : 1000000);
    if (best == nullptr || distance < best_distance) {
      best = other.font;
      best_distance = distance;
    }
  }
  if (best != nullptr) return best;
  // With nothing baked, this returns the toolkit's current font or the atlas's first font.
  return atlas_.Fonts.empty() ? ImGui::GetFont() : atlas_.Fonts[0];
}

void FontManager::note(const Key& key, Entry& e, std::string_view text) {
  bool added = false;
  for (std::size_t pos = 0; pos < text.size();) {
    // ASCII is always present, unless U+FE0F asks for its emoji presentation.
    if (static_cast<unsigned char>(text[pos]) < 0x80 && !emoji_selector_at(text, pos + 1)) {
      ++pos;
      continue;
    }
    const char32_t decoded = ondrel::utf8::decode(text, pos);
    // decode has moved pos past the character, so the selector test looks at what follows it.
    const char32_t c = glyph_key(decoded, emoji_selector_at(text, pos));
    if (c == 0) continue;  // U+FE0F draws nothing
    // Keys at or below 0xFFFF go in the bitset; keys with the emoji bit or above U+FFFF go in
    // astral. Only keys new to the entry are queued.
    if (c <= 0xFFFF) {
      if (e.chars->test(c)) continue;
      e.chars->set(c);
    } else if (!e.astral.insert(c).second) {
      continue;
    }
    e.pending.push_back(c);
    added = true;
  }
  // An unbaked entry is already in pending_fonts_ and will bake with all its characters, so only
  // baked fonts are queued for additions.
  if (added && e.font != nullptr) pending_chars_.insert(key);
}

void FontManager::note_text(std::string_view text, const FontSpec& font) {
  // Pure ASCII text returns before the key is looked up, so it neither marks the entry as used nor
  // queues a new font.
  if (std::all_of(text.begin(), text.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; })) return;
  const Key key = key_of(font.family, font.size, font.italic);
  note(key, entry(key), text);
}

void FontManager::note_text(std::string_view text) {
  if (ImGui::GetCurrentContext() == nullptr) return;
  // Text drawn in a font of this manager is noted in that font's entry; text in any other font is
  // noted for the default FontSpec.
  const auto it = by_font_.find(ImGui::GetFont());
  if (it != by_font_.end()) {
    note(it->second, entry(it->second), text);
  } else {
    note_text(text, FontSpec{});
  }
}

bool FontManager::needs_own_path(const ImFont* font, std::string_view text) const {
  // extras means the font has colour glyphs below U+FFFF, so any non-ASCII byte takes the own
  // path.
  const bool extras = glyphs_.has_bmp_extras(font);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A lead byte of 0xF0 or above starts a character above U+FFFF.
    if (byte >= 0xF0 || (extras && byte >= 0x80)) return true;
    // Below U+10000 the emoji-style characters and U+FE0F lie in
    // U+2000..U+2FFF and U+F000..U+FFFF.
    if (byte == 0xE2 || byte == 0xEF) {
      // Decodes with a copy of i so the loop still moves one byte at a time; continuation bytes
      // (0x80..0xBF) never equal 0xE2 or 0xEF.
      std::size_t pos = i;
      const char32_t c = ondrel::utf8::decode(text, pos);
      if (c == kEmojiSelector || emoji_by_default(c)) return true;
    }
  }
  return false;
}

FontBake FontManager::bake_of(const Key& key, const Entry& e) const {
  FontBake bake;
  // For example, size_centi 1250 bakes at 12.5 points.
  bake.size = static_cast<float>(key.size_centi) / 100.0f;
  bake.italic = key.italic;
  for (const std::string& face : family_faces(key.family)) {
    const auto it = definitions_.data.find(face);
    if (it == definitions_.data.end() || it->second.data().empty()) continue;
    bake.faces.push_back({it->second.data(), it->second.face_index});
  }
  // Printable ASCII is always common. Characters above 0x7F count as common when they fall in a
  // base range and otherwise go to chars, followed by the astral keys in ascending order.
  for (char32_t c = 0x20; c < 0x7F; ++c) bake.common_chars.push_back(c);
  for (std::size_t c = e.chars->_Find_next(0x7F); c < e.chars->size(); c = e.chars->_Find_next(c)) {
    (in_base_ranges(c) ? bake.common_chars : bake.chars).push_back(static_cast<char32_t>(c));
  }
  bake.chars.insert(bake.chars.end(), e.astral.begin(), e.astral.end());
  return bake;
}

void FontManager::full_build() {
  // Entries not asked for within kKeepFrames frames are dropped. If that leaves none, a 16-point
  // proportional entry is made so the atlas holds one font.
  std::erase_if(entries_, [&](const auto& item) { return frame_ - item.second.last_used > kKeepFrames; });
  if (entries_.empty()) entry(Key{kProportional, 1600, false});
  std::vector<FontBake> bakes;
  bakes.reserve(entries_.size());
  for (const auto& [key, e] : entries_) bakes.push_back(bake_of(key, e));
  // fonts comes back in the order of bakes, which follows the ordering of entries_; the loop below
  // walks entries_ in the same order to pair them up.
  const std::vector<ImFont*> fonts = glyphs_.build(bakes);
  built_definitions_ = {};  // no face of the atlas points into them any more
  by_font_.clear();
  std::size_t i = 0;
  for (auto& [key, e] : entries_) {
    e.font = fonts[i++];
    e.pending.clear();
    by_font_[e.font] = key;
  }
  pending_fonts_.clear();
  pending_chars_.clear();
  full_needed_ = false;
  ++full_rebuild_count_;
}

bool FontManager::add_in_place() {
  std::vector<FontBake> fonts;
  std::vector<Key> keys;
  // New fonts bake with all the characters of their entry; baked fonts add only their pending
  // characters.
  for (const Key& key : pending_fonts_) {
    fonts.push_back(bake_of(key, entries_.at(key)));
    keys.push_back(key);
  }
  std::vector<GlyphAtlas::Addition> chars;
  for (const Key& key : pending_chars_) {
    Entry& e = entries_.at(key);
    if (e.font != nullptr && !e.pending.empty()) chars.push_back({e.font, e.pending});
  }
  std::vector<ImFont*> added;
  // On failure nothing is cleared, so the full build that rebuild falls back to still sees the
  // pending state.
  if (!glyphs_.add(fonts, chars, added)) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Entry& e = entries_.at(keys[i]);
    e.font = added[i];
    by_font_[e.font] = keys[i];
  }
  // The pending lists of every entry are cleared, including new fonts whose characters were baked
  // with them.
  for (auto& [key, e] : entries_) e.pending.clear();
  pending_fonts_.clear();
  pending_chars_.clear();
  return true;
}

bool FontManager::rebuild() {
  // frame_ counts calls to rebuild, and kKeepFrames is measured against it.
  ++frame_;
  if (!needs_rebuild()) return false;
  // A full build runs after install, or when the additions cannot be made in place.
  if (full_needed_ || !add_in_place()) full_build();
  // Baking read much of the font files (a CJK collection most); until the
  // next bake only the atlas is needed.
  for (const auto& [path, mapped] : mapped_) {
    if (const auto file = mapped.keeper.lock()) file->release_pages();
  }
  for (const auto& [name, data] : definitions_.data) {
    // Only embedded faces without a keeper are released here; mapped files were released in the
    // loop above.
    if (data.keeper == nullptr && is_embedded(data.bytes)) ondrel::platform::release_file_pages(data.bytes);
  }
  ++rebuild_count_;
  return true;
}

}  // namespace ui
