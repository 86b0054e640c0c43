#pragma once
// Pictures by URI. "file://" URIs are read from the file system and
// "bytes://" URIs from bytes registered in memory; no loader serves
// "http://", "https://" or "data:" (nor anything else), so those fail, like
// missing files and undecodable data. Files are read and raster pictures
// decoded on worker threads; SVG files are rasterised at the pixel size they
// are drawn by the rasteriser process, run from a worker of their own, one
// drawing at a time (the run of a drawing not asked for in the last frame,
// queued or running, is ended); registered SVG bytes (the program's own drawings) by the
// built-in rasteriser on the GUI thread. A file is loaded once however its
// path is spelled. Textures are made on the GUI thread and kept within a
// budget: past it, those not drawn in the last frame go, the least recently
// drawn first, and are loaded again when next drawn. An SVG keeps its latest
// few pixel sizes.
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
  // What the textures may hold, in bytes of pixels, before pictures not on
  // screen are let go: a page of photos at the kept size, and more.
  static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;

  explicit Pictures(std::size_t budget = kDefaultBudget, SvgRasteriser svg = default_svg_rasteriser());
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

  // The picture at `uri` to be drawn at `pixels`: the picture is drawn in
  // this frame, and an SVG is rasterised at that size (a raster picture has
  // one texture). With no pixels (0 × 0) it is a look at its state and size
  // that draws nothing. The first ask starts loading; so does drawing a
  // picture that was let go. An SVG that cannot be rasterised has failed
  // from then on, at any size.
  PictureView get(TextureStore& textures, std::string_view uri, ImVec2 pixels);

  // GUI thread, before a frame: textures for the pictures that finished,
  // then the budget kept. True when any finished.
  bool collect(TextureStore& textures);
  // Finished pictures wait for `collect`.
  bool results_waiting() const { return results_waiting_.load(); }
  // Loads still on the workers.
  int loads_in_flight() const { return in_flight_.load(); }

  // Gives every texture back (the renderer is going away); pictures are
  // made again from their sources when next drawn.
  void release_textures(TextureStore& textures);

 private:
  using Side = std::pair<int, int>;
  struct Svg {
    std::optional<Drawing> drawing;  // a registered drawing, parsed once; none for a file
    std::map<Side, ImTextureID> rasters;
    std::vector<Side> raster_order;  // oldest first
  };
  // One per URI; one that names the file of another follows that one.
  struct Entry {
    PictureState state = PictureState::Loading;
    bool loading = false;           // a job for it is on the workers
    ImTextureID texture = nullptr;  // raster pictures
    ImVec2 size{0, 0};
    std::unique_ptr<Svg> svg;
    std::string file;                           // of a "file://" URI, resolved
    std::string same_as;                        // the key of the entry that loads its file
    std::size_t held = 0;                       // bytes of its textures
    std::uint64_t last_drawn = 0;               // frame
    std::uint64_t last_asked = 0;               // frame, drawn or looked at
    std::uint64_t job = 0;                      // the one whose result it waits for
    std::shared_ptr<std::atomic<bool>> cancel;  // of its rasteriser run
  };
  struct Failure {};
  struct Resolved {
    std::string path;
  };
  struct SvgFile {};  // the file holds a drawing: its size is asked next
  struct SvgSize {
    double width, height;
  };
  struct SvgRaster {
    Side side;
    DecodedPicture picture;
  };
  using Outcome = std::variant<Failure, Resolved, DecodedPicture, SvgFile, SvgSize, SvgRaster>;
  struct Result {
    std::string key;
    std::uint64_t job;
    Outcome outcome;
  };

  void start(const std::string& key, Entry& entry);
  void start_file(const std::string& key, Entry& entry);
  void read_file(const std::string& key, Entry& entry);
  void take_resolved(const std::string& key, Entry& entry, std::string path);
  void submit(WorkerPool& pool, const std::string& key, Entry& entry, std::function<Outcome()> work);
  void submit_svg(const std::string& key, Entry& entry, std::function<Outcome(const std::atomic<bool>&)> work);
  PictureView draw_svg(TextureStore& textures, const std::string& key, Entry& entry, ImVec2 pixels);
  void take(TextureStore& textures, const std::string& key, Entry& entry, Outcome& outcome);
  void keep_raster(TextureStore& textures, Entry& entry, Side side, const DecodedPicture& picture);
  void fail(Entry& entry);
  void let_go(TextureStore& textures, Entry& entry);
  void keep_budget(TextureStore& textures);
  void drop_unasked_drawings();
  void cancel_drawings();
  static Outcome decode(std::span<const unsigned char> bytes);
  static void set_drawing(Entry& entry, std::span<const unsigned char> bytes);

  std::map<std::string, std::span<const unsigned char>, std::less<>> registry_;
  std::map<std::string, std::string, std::less<>> owners_;  // resolved file -> the key of the entry loading it
  std::map<std::string, Entry, std::less<>> entries_;
  std::size_t budget_;
  std::size_t held_ = 0;
  std::uint64_t frame_ = 1;
  std::uint64_t jobs_ = 0;  // results of any but an entry's latest are dropped
  SvgRasteriser svg_rasteriser_;

  // Rasters dropped during a frame may still be drawn in it: they go at the
  // next collect, after that frame was rendered.
  std::vector<ImTextureID> retired_;
  IconRasteriser drawings_;
  std::mutex results_mutex_;
  std::vector<Result> results_;
  std::function<void()> wake_;
  std::atomic<bool> results_waiting_{false};
  std::atomic<int> in_flight_{0};
  // Last: their threads stop before the rest goes. The drawings' worker
  // starts with the first SVG file.
  std::unique_ptr<WorkerPool> svg_pool_;
  WorkerPool pool_;
};

}  // namespace ui
