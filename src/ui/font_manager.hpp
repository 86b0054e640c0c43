#pragma once
// Fonts by family and size, baked on demand. A family is an ordered fallback
// list of font data: a character missing from the first face is taken from
// the next. Each font holds a base set (Latin, Greek, Cyrillic, punctuation)
// and the characters drawn in it; what text asks for that the atlas lacks
// is added between frames, in place while the texture has room. A frame
// that asked for something missing leaves `needs_rebuild` set, and the shell
// draws it again instead of showing it, so no shown frame draws a stand-in.
// An ImFont* is valid for the current frame only.
#include <imgui.h>

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/emoji_presentation.hpp"
#include "ui/glyph_atlas.hpp"
#include "ui/toolkit_style.hpp"

namespace ondrel::platform {
class MappedFile;
}

namespace ui {

struct FontData {
  // The face's file: constant bytes that outlive the manager (embedded
  // faces), or a mapped file that `keeper` holds.
  std::span<const unsigned char> bytes;
  std::shared_ptr<const void> keeper;
  int face_index = 0;

  std::span<const unsigned char> data() const { return bytes; }
};

struct FontDefinitions {
  std::map<std::string, FontData> data;
  std::map<std::string, std::vector<std::string>> families;
};

// Of a font collection, the face whose family is the Simplified Chinese
// one: named "... SC" (or CN, GB, Hans), else one with a family name for
// Chinese (PRC); 0 when none is, or the bytes hold a single face.
int simplified_chinese_face(std::span<const unsigned char> bytes);

class FontManager {
 public:
  FontManager();
  ~FontManager();
  FontManager(const FontManager&) = delete;
  FontManager& operator=(const FontManager&) = delete;

  // The toolkit's own faces: DejaVu Sans as "dejavu-sans", first in the
  // proportional family, and DejaVu Sans Mono as "dejavu-sans-mono", first in
  // the monospace family.
  static FontDefinitions default_definitions();

  // A font file's bytes, mapped; a file mapped before and unchanged since
  // is shared, so installing the same fonts again reads nothing. None when
  // it cannot be mapped (missing, a folder, no rights).
  std::optional<FontData> map_file(const std::filesystem::path& path, int face_index = 0);

  // Replaces every face and family; takes effect at the next rebuild. The
  // same definitions again (same bytes, faces and families) change nothing.
  void install(FontDefinitions definitions);
  const FontDefinitions& definitions() const { return definitions_; }

  // The font of `family` at `size` points for this frame. A size or family
  // not yet baked is noted for the next rebuild and a near baked font stands
  // in until then. Unknown families fall back to the proportional family.
  ImFont* get(const std::string& family, float size, bool italic = false);

  // Notes the characters of `utf8` as drawn in `font`, so the next rebuild
  // bakes any it lacks. Without a font: the toolkit's current font (for text
  // the toolkit's own widgets draw).
  void note_text(std::string_view utf8, const FontSpec& font);
  void note_text(std::string_view utf8);

  // Something drawn since the last rebuild is missing from the atlas.
  bool needs_rebuild() const { return full_needed_ || !pending_fonts_.empty() || !pending_chars_.empty(); }
  // Brings the atlas up to date between frames: new fonts and characters
  // are added in place (every ImFont* stays valid); new definitions or a
  // full texture rebuild it, which invalidates every ImFont*. True when a
  // texture changed and must be uploaded again.
  bool rebuild();
  ImFontAtlas& atlas() { return atlas_; }
  GlyphAtlas& glyph_atlas() { return glyphs_; }
  const GlyphAtlas& glyph_atlas() const { return glyphs_; }
  int rebuild_count() const { return rebuild_count_; }
  int full_rebuild_count() const { return full_rebuild_count_; }

  // The glyph `font` draws for the glyph key `c` (emoji_presentation.hpp), any code
  // point: for an emoji presentation not (yet) baked, the character's own glyph;
  // the font's fallback glyph when it has none. Never null for a font of
  // this frame.
  const ImFontGlyph* glyph(const ImFont* font, char32_t c) const {
    if (const ImFontGlyph* g = glyphs_.find(font, c)) return g;
    if ((c & kEmojiGlyphBit) != 0) return glyph(font, c & ~kEmojiGlyphBit);
    return font->FallbackGlyph;
  }
  // Whether `text` in `font` needs our own measuring and drawing: it holds
  // characters above U+FFFF or in their emoji presentation, U+FE0F, or the font has
  // colour glyphs below U+FFFF.
  bool needs_own_path(const ImFont* font, std::string_view text) const;
  // The texture of colour glyphs (the shell's texture store makes it).
  ImTextureID colour_texture() const { return colour_texture_; }
  void set_colour_texture(ImTextureID texture) { colour_texture_ = texture; }

 private:
  struct Key {
    std::string family;
    int size_centi;  // size in 1/100 points
    bool italic;
    auto operator<=>(const Key&) const = default;
  };
  // One font asked for: what it holds or will hold, and when it was last
  // asked for (fonts unused for long are left out of the next full build).
  struct Entry {
    ImFont* font = nullptr;  // nullptr until baked
    std::unique_ptr<std::bitset<0x10000>> chars = std::make_unique<std::bitset<0x10000>>();
    std::set<char32_t> astral;
    std::vector<char32_t> pending;  // noted, not yet baked
    int last_used = 0;
  };
  struct MappedFile {
    std::weak_ptr<const ondrel::platform::MappedFile> keeper;
    std::span<const unsigned char> bytes;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
  };

  Key key_of(const std::string& family, float size, bool italic) const;
  Entry& entry(const Key& key);
  void note(const Key& key, Entry& entry, std::string_view text);
  FontBake bake_of(const Key& key, const Entry& entry) const;
  void full_build();
  bool add_in_place();
  const std::vector<std::string>& family_faces(const std::string& family) const;

  ImFontAtlas atlas_;
  GlyphAtlas glyphs_{atlas_};
  FontDefinitions definitions_;
  // The faces of the last build, kept until the next one: the atlas's
  // FreeType faces still point into their bytes.
  FontDefinitions built_definitions_;
  std::map<Key, Entry> entries_;
  std::unordered_map<const ImFont*, Key> by_font_;  // valid until the next full build
  std::set<Key> pending_fonts_;                       // asked for, not baked
  std::set<Key> pending_chars_;                       // baked, with characters to add
  std::map<std::filesystem::path, MappedFile> mapped_;
  const std::vector<std::string> no_faces_;
  ImTextureID colour_texture_ = nullptr;
  bool full_needed_ = true;
  int frame_ = 0;
  int rebuild_count_ = 0;
  int full_rebuild_count_ = 0;
};

}  // namespace ui
