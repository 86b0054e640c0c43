#pragma once
// Pictures by URI. "file://" URIs are read from the file system and
// "bytes://" URIs from bytes registered in memory; no loader serves
// "http://", "https://" or "data:" (nor anything else), so those fail, like
// missing files and undecodable data. Files are read and raster pictures
// decoded on worker threads; SVG is rasterised on the GUI thread at the
// pixel size it is drawn: registered SVG bytes (the program's own drawings)
// by the built-in rasteriser, SVG files by the SVG library. Textures are
// made on the GUI thread and cached by URI for the rest of the run; an SVG
// keeps its latest few pixel sizes.
#include <imgui.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ui/icon_drawing.hpp"
#include "ui/icon_raster.hpp"
#include "ui/picture_decoders.hpp"
#include "ui/textures.hpp"
#include "ui/worker_pool.hpp"

namespace ui {

enum class PictureState { Loading, Ready, Failed };

struct PictureView {
  PictureState state = PictureState::Loading;
  ImTextureID texture = nullptr;
  ImVec2 size{0, 0};  // the picture's own size in pixels, once known
};

class Pictures {
 public:
  Pictures();
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  // Bytes for a "bytes://" URI; they are not copied and must outlive the
  // Pictures (constant data). A URI already present keeps its earlier bytes.
  // SVG bytes must keep to the subset of ui/icon_drawing.hpp; any other
  // drawing fails when it is shown.
  void register_bytes(std::string uri, std::span<const unsigned char> bytes);

  // Called on a worker thread whenever a picture finished loading, so the
  // shell can wake its event loop. Set it before the first picture is asked.
  void set_wake(std::function<void()> wake);

  // The picture at `uri` to be drawn at `pixels` (SVG is rasterised at that
  // size; raster pictures have one texture). The first ask starts loading.
  // An SVG that cannot be rasterised has failed from then on, at any size.
  PictureView get(TextureStore& textures, std::string_view uri, ImVec2 pixels);

  // GUI thread, before a frame: textures for the pictures that finished.
  // True when any did.
  bool collect(TextureStore& textures);
  // Finished pictures wait for `collect`.
  bool results_waiting() const { return results_waiting_.load(); }
  // Loads still on the workers.
  int loads_in_flight() const { return in_flight_.load(); }

  // Gives every texture back (the renderer is going away); pictures are
  // made again from their sources when next drawn.
  void release_textures(TextureStore& textures);

 private:
  struct Svg {
    std::span<const unsigned char> bytes;  // the registry's, or `owned`
    std::string owned;
    std::optional<Drawing> drawing;  // built-in drawings, parsed once
    ImVec2 size{0, 0};
    std::map<std::pair<int, int>, ImTextureID> rasters;
    std::vector<std::pair<int, int>> raster_order;  // oldest first
  };
  struct Entry {
    PictureState state = PictureState::Loading;
    ImTextureID texture = nullptr;  // raster pictures
    ImVec2 size{0, 0};
    std::unique_ptr<Svg> svg;
  };
  struct Failure {};
  // What a worker hands back: a failure, decoded pixels, or the text of an
  // SVG file (rasterised later, at the size it is drawn).
  using Outcome = std::variant<Failure, DecodedPicture, std::string>;
  struct Result {
    std::string uri;
    Outcome outcome;
  };

  void start(const std::string& uri, Entry& entry);
  void submit(std::string uri, std::function<Outcome()> work);
  static Outcome decode(std::span<const unsigned char> bytes);
  static void set_svg(Entry& entry, std::span<const unsigned char> bytes, std::string owned);
  static void set_drawing(Entry& entry, std::span<const unsigned char> bytes);

  std::map<std::string, std::span<const unsigned char>, std::less<>> registry_;
  std::map<std::string, Entry, std::less<>> entries_;

  // Rasters dropped during a frame may still be drawn in it: they go at the
  // next collect, after that frame was rendered.
  std::vector<ImTextureID> retired_;
  IconRasteriser drawings_;
  std::mutex results_mutex_;
  std::vector<Result> results_;
  std::function<void()> wake_;
  std::atomic<bool> results_waiting_{false};
  std::atomic<int> in_flight_{0};
  WorkerPool pool_;  // last: its threads stop before the rest goes
};

}  // namespace ui
