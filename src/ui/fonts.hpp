#pragma once
// Fonts by family and size, baked on demand. A family is an ordered fallback
// list of font data: a character missing from the first face is taken from
// the next. The atlas holds only what is in use (Latin, Greek and Cyrillic
// always; other characters once text that holds them was seen) and is rebuilt
// between frames, never inside one: an ImFont* is valid for the current frame
// only.
#include <imgui.h>

#include <bitset>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/glyph_atlas.hpp"

namespace ui {

struct FontData {
  // Constant bytes that outlive the manager (embedded faces), or...
  std::span<const unsigned char> bytes;
  // ...bytes the entry owns (a file read at run time, kept as read).
  std::string owned;
  int face_index = 0;

  std::span<const unsigned char> data() const {
    if (owned.empty()) return bytes;
    return {reinterpret_cast<const unsigned char*>(owned.data()), owned.size()};
  }
};

struct FontDefinitions {
  std::map<std::string, FontData> data;
  std::map<std::string, std::vector<std::string>> families;
};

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

  // Replaces every face and family; takes effect at the next rebuild.
  void install(FontDefinitions definitions);
  const FontDefinitions& definitions() const { return definitions_; }

  // The font of `family` at `size` points for this frame. A size or family
  // not yet baked is noted for the next rebuild and a near baked font stands
  // in until then. Unknown families fall back to the proportional family.
  ImFont* get(const std::string& family, float size, bool italic = false);

  // Notes the characters of `utf8` so the next rebuild bakes any that are
  // missing. Characters above U+FFFF draw as U+FFFD (16-bit glyphs). The
  // first Han character of a block of 256 brings the block's common
  // characters along, so typing Chinese seldom waits for new glyphs.
  void note_text(std::string_view utf8);

  bool needs_rebuild() const { return full_needed_ || !pending_.empty(); }
  // Brings the atlas up to date between frames: characters seen since the
  // last build are added in place (every ImFont* stays valid); new fonts, new
  // definitions or a full texture rebuild it, which invalidates every
  // ImFont*. True when the texture changed and must be uploaded again.
  bool rebuild();
  ImFontAtlas& atlas() { return atlas_; }
  double last_rebuild_ms() const { return last_rebuild_ms_; }
  int rebuild_count() const { return rebuild_count_; }
  int full_rebuild_count() const { return full_rebuild_count_; }

 private:
  struct Key {
    std::string family;
    int size_centi;  // size in 1/100 points
    bool italic;
    auto operator<=>(const Key&) const = default;
  };

  void include(unsigned c);
  void full_build();
  const std::vector<std::string>& family_faces(const std::string& family) const;

  ImFontAtlas atlas_;
  GlyphAtlas glyphs_{atlas_};
  FontDefinitions definitions_;
  // The faces of the last build, kept until the next one: the atlas's
  // FreeType faces still point into their bytes.
  FontDefinitions built_definitions_;
  std::map<Key, ImFont*> baked_;    // valid until the next full build
  std::vector<Key> wanted_;         // every font asked for since the last install
  std::bitset<0x10000> included_;   // characters the atlas holds or will hold
  std::bitset<0x10000> common_han_; // the toolkit's common Simplified Chinese set
  std::vector<ImWchar> pending_;    // included since the last build or addition
  const std::vector<std::string> no_faces_;
  bool full_needed_ = true;
  double last_rebuild_ms_ = 0;
  int rebuild_count_ = 0;
  int full_rebuild_count_ = 0;
};

}  // namespace ui
