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

namespace ui {

struct FontData {
  // Constant bytes that outlive the manager (embedded faces), or...
  std::span<const unsigned char> bytes;
  // ...bytes the entry owns (a file read at run time).
  std::vector<unsigned char> owned;
  int face_index = 0;

  std::span<const unsigned char> data() const {
    return owned.empty() ? bytes : std::span<const unsigned char>(owned);
  }
};

struct FontDefinitions {
  std::map<std::string, FontData> data;
  std::map<std::string, std::vector<std::string>> families;
};

class FontManager {
 public:
  FontManager();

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
  // missing. Characters above U+FFFF draw as U+FFFD (16-bit glyphs).
  void note_text(std::string_view utf8);

  bool needs_rebuild() const { return dirty_; }
  // Rebuilds the atlas if needed; true when it was rebuilt (the renderer must
  // upload the new texture). Only between frames.
  bool rebuild();
  ImFontAtlas& atlas() { return atlas_; }
  double last_rebuild_ms() const { return last_rebuild_ms_; }
  int rebuild_count() const { return rebuild_count_; }

 private:
  struct Key {
    std::string family;
    int size_centi;  // size in 1/100 points
    bool italic;
    auto operator<=>(const Key&) const = default;
  };

  void build_ranges();
  const std::vector<std::string>& family_faces(const std::string& family) const;

  ImFontAtlas atlas_;
  FontDefinitions definitions_;
  std::map<Key, ImFont*> baked_;   // valid until the next rebuild
  std::vector<Key> wanted_;        // every font asked for since the last install
  std::bitset<0x10000> included_;  // characters the atlas is built with
  std::vector<ImWchar> ranges_;    // kept alive for the atlas's build
  bool dirty_ = true;
  double last_rebuild_ms_ = 0;
  int rebuild_count_ = 0;
};

}  // namespace ui
