#include "ui/pictures.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/platform.hpp"

namespace ui {

namespace {

constexpr std::string_view kBytesScheme = "bytes://";
constexpr std::string_view kFileScheme = "file://";
constexpr std::size_t kMaxSvgRasters = 6;
// Pictures larger than this are not read: a document may name any file.
// A camera's photo kept losslessly (7000 × 5000 as PNG) may take 100 MB.
constexpr std::uintmax_t kMaxPictureBytes = 128u << 20;
// Decoding is short work; two threads keep a page of pictures moving
// without crowding the GUI thread.
constexpr unsigned kWorkers = 2;

std::size_t bytes_of(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// The path a "file://" URI names; "file:///C:/x" names the drive path "C:/x".
std::string file_path(std::string_view uri) {
  std::string path(uri.substr(kFileScheme.size()));
  if (path.size() >= 3 && path[0] == '/' && path[2] == ':' && std::isalpha(static_cast<unsigned char>(path[1]))) {
    path.erase(0, 1);
  }
  return path;
}

}  // namespace

Pictures::Outcome Pictures::decode(std::span<const unsigned char> bytes) {
  if (auto picture = decode_raster(bytes)) return std::move(*picture);
  return Failure{};
}

Pictures::Pictures(std::size_t budget, SvgRasteriser svg)
    : budget_(budget), svg_rasteriser_(std::move(svg)), pool_(kWorkers) {}

Pictures::~Pictures() { cancel_drawings(); }

void Pictures::register_bytes(std::string uri, std::span<const unsigned char> bytes) {
  registry_.try_emplace(std::move(uri), bytes);
}

void Pictures::set_wake(std::function<void()> wake) {
  std::lock_guard lock(results_mutex_);
  wake_ = std::move(wake);
}

void Pictures::set_drawing(Entry& entry, std::span<const unsigned char> bytes) {
  DrawingParse parsed = parse_drawing(bytes);
  if (!parsed.drawing) {
    entry.state = PictureState::Failed;
    return;
  }
  auto svg = std::make_unique<Svg>();
  entry.size = ImVec2(static_cast<float>(parsed.drawing->width), static_cast<float>(parsed.drawing->height));
  svg->drawing = std::move(parsed.drawing);
  entry.svg = std::move(svg);
  entry.state = PictureState::Ready;
}

void Pictures::submit(WorkerPool& pool, const std::string& key, Entry& entry, std::function<Outcome()> work) {
  entry.loading = true;
  entry.job = ++jobs_;
  ++in_flight_;
  pool.submit([this, key, job = entry.job, work = std::move(work)]() mutable {
    Result result{std::move(key), job, work()};
    std::function<void()> wake;
    {
      std::lock_guard lock(results_mutex_);
      results_.push_back(std::move(result));
      results_waiting_ = true;
      wake = wake_;
    }
    --in_flight_;
    if (wake) wake();
  });
}

// Drawings wait for one worker of their own, one rasteriser process at a
// time, so that a few slow drawings hold up neither the photos nor the machine.
void Pictures::submit_svg(const std::string& key, Entry& entry, std::function<Outcome(const std::atomic<bool>&)> work) {
  if (!svg_pool_) svg_pool_ = std::make_unique<WorkerPool>(1);
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  entry.cancel = cancel;
  // A job cancelled while it waited costs nothing.
  submit(*svg_pool_, key, entry, [cancel, work = std::move(work)] {
    if (cancel->load()) return Outcome{Failure{}};
    return work(*cancel);
  });
}

void Pictures::cancel_drawings() {
  for (auto& [key, entry] : entries_) {
    if (entry.cancel) entry.cancel->store(true);
  }
}

// A drawing not asked for in the last frame (its document closed, or it went
// out of view) is not worth a rasteriser run that would hold up the next
// drawing: the run ends, and the drawing starts anew when it is asked again.
void Pictures::drop_unasked_drawings() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& entry = it->second;
    if (!entry.loading || !entry.cancel || entry.last_asked + 1 >= frame_) {
      ++it;
      continue;
    }
    entry.cancel->store(true);
    entry.loading = false;
    // Its size still unknown: the next ask starts over.
    it = entry.state == PictureState::Loading ? entries_.erase(it) : std::next(it);
  }
}

// The path is resolved on the worker: a path on a hung mount must not stop
// the frame. A path that does not resolve keeps its own, and fails when read.
void Pictures::start_file(const std::string& key, Entry& entry) {
  if (!entry.file.empty()) {
    read_file(key, entry);  // resolved before it was let go
    return;
  }
  submit(pool_, key, entry, [path = file_path(key)]() -> Outcome {
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
    return Resolved{(ec ? std::filesystem::path(path).lexically_normal() : resolved).string()};
  });
}

// A file is loaded once however its path is spelled ("a/./b.png",
// "a//b.png", a link to it): the first spelling resolved loads it, the
// others follow that one.
void Pictures::take_resolved(const std::string& key, Entry& entry, std::string path) {
  const auto [owner, fresh] = owners_.try_emplace(path, key);
  if (!fresh && owner->second != key && entries_.contains(owner->second)) {
    entry.same_as = owner->second;
    return;
  }
  owner->second = key;
  entry.file = std::move(path);
  read_file(key, entry);
}

void Pictures::read_file(const std::string& key, Entry& entry) {
  submit(pool_, key, entry, [path = entry.file]() -> Outcome {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > kMaxPictureBytes || ec) return Failure{};
    auto bytes = ondrel::platform::read_binary_file(path);
    if (!bytes) return Failure{};
    const std::span<const unsigned char> view(reinterpret_cast<const unsigned char*>(bytes.value().data()),
                                              bytes.value().size());
    if (sniff_picture(view) == PictureFormat::Svg) return SvgFile{};
    return decode(view);
  });
}

void Pictures::start(const std::string& key, Entry& entry) {
  const std::string_view text = key;
  if (text.starts_with(kFileScheme)) {
    start_file(key, entry);
    return;
  }
  const auto found = text.starts_with(kBytesScheme) ? registry_.find(text) : registry_.end();
  if (found == registry_.end()) {
    // No loader for "http://", "https://", "data:" or anything else.
    entry.state = PictureState::Failed;
  } else if (sniff_picture(found->second) == PictureFormat::Svg) {
    set_drawing(entry, found->second);
  } else {
    const std::span<const unsigned char> bytes = found->second;
    submit(pool_, key, entry, [bytes] { return decode(bytes); });
  }
}

PictureView Pictures::get(TextureStore& textures, std::string_view uri, ImVec2 pixels) {
  auto it = entries_.find(uri);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(uri), Entry{}).first;
    start(it->first, it->second);
  }
  if (!it->second.same_as.empty()) {
    const auto followed = entries_.find(it->second.same_as);
    if (followed == entries_.end()) {
      // The entry it followed went: it starts over, as a new one.
      entries_.erase(it);
      return get(textures, uri, pixels);
    }
    it = followed;
  }
  const std::string& key = it->first;
  Entry& entry = it->second;
  entry.last_asked = frame_;
  const bool drawn = pixels.x > 0 && pixels.y > 0;
  if (drawn) entry.last_drawn = frame_;
  if (entry.state != PictureState::Ready) return {entry.state, nullptr, entry.size};
  if (entry.svg) return drawn ? draw_svg(textures, key, entry, pixels) : PictureView{entry.state, nullptr, entry.size};
  if (drawn && entry.texture == nullptr && !entry.loading) start(key, entry);  // let go earlier
  if (entry.texture == nullptr && drawn) return {PictureState::Loading, nullptr, entry.size};
  return {PictureState::Ready, entry.texture, entry.size};
}

PictureView Pictures::draw_svg(TextureStore& textures, const std::string& key, Entry& entry, ImVec2 pixels) {
  Svg& svg = *entry.svg;
  const Side side{std::max(1, static_cast<int>(std::lround(pixels.x))),
                  std::max(1, static_cast<int>(std::lround(pixels.y)))};
  if (auto raster = svg.rasters.find(side); raster != svg.rasters.end()) {
    return {PictureState::Ready, raster->second, entry.size};
  }
  if (svg.drawing) {
    auto picture = drawings_.rasterise(*svg.drawing, side.first, side.second);
    if (!picture) {
      // Once: trying again would cost what this try cost, every frame.
      fail(entry);
      return {PictureState::Failed, nullptr, entry.size};
    }
    keep_raster(textures, entry, side, *picture);
    return {PictureState::Ready, svg.rasters.at(side), entry.size};
  }
  if (!entry.loading) {
    submit_svg(key, entry, [rasteriser = svg_rasteriser_, file = entry.file, side](const std::atomic<bool>& cancel) {
      auto picture = rasterise_svg_file(rasteriser, file, side.first, side.second, cancel);
      if (!picture) return Outcome{Failure{}};
      return Outcome{SvgRaster{side, std::move(*picture)}};
    });
  }
  // Meanwhile the latest raster, stretched, if there is one.
  if (svg.raster_order.empty()) return {PictureState::Loading, nullptr, entry.size};
  return {PictureState::Ready, svg.rasters.at(svg.raster_order.back()), entry.size};
}

void Pictures::keep_raster(TextureStore& textures, Entry& entry, Side side, const DecodedPicture& picture) {
  Svg& svg = *entry.svg;
  svg.rasters.emplace(side, textures.create(picture.rgba.data(), picture.width, picture.height));
  svg.raster_order.push_back(side);
  entry.held += bytes_of(side.first, side.second);
  held_ += bytes_of(side.first, side.second);
  // A drawing shown at ever new sizes (a panel being dragged) keeps only its
  // latest few rasters.
  if (svg.raster_order.size() > kMaxSvgRasters) {
    const Side oldest = svg.raster_order.front();
    svg.raster_order.erase(svg.raster_order.begin());
    retired_.push_back(svg.rasters.at(oldest));
    svg.rasters.erase(oldest);
    entry.held -= bytes_of(oldest.first, oldest.second);
    held_ -= bytes_of(oldest.first, oldest.second);
  }
}

void Pictures::fail(Entry& entry) {
  if (entry.svg) {
    for (const auto& [side, texture] : entry.svg->rasters) retired_.push_back(texture);
    entry.svg.reset();
  }
  if (entry.texture != nullptr) retired_.push_back(entry.texture);
  entry.texture = nullptr;
  held_ -= entry.held;
  entry.held = 0;
  entry.state = PictureState::Failed;
}

void Pictures::take(TextureStore& textures, const std::string& key, Entry& entry, Outcome& outcome) {
  entry.loading = false;
  if (auto* resolved = std::get_if<Resolved>(&outcome)) {
    take_resolved(key, entry, std::move(resolved->path));
  } else if (auto* picture = std::get_if<DecodedPicture>(&outcome)) {
    entry.texture = textures.create(picture->rgba.data(), picture->width, picture->height);
    entry.held = bytes_of(picture->width, picture->height);
    held_ += entry.held;
    // A reduced picture is laid out at its own size.
    entry.size = ImVec2(static_cast<float>(picture->source_width), static_cast<float>(picture->source_height));
    entry.state = PictureState::Ready;
  } else if (std::holds_alternative<SvgFile>(outcome)) {
    entry.svg = std::make_unique<Svg>();
    submit_svg(key, entry, [rasteriser = svg_rasteriser_, file = entry.file](const std::atomic<bool>& cancel) {
      const auto size = svg_file_size(rasteriser, file, cancel);
      if (!size) return Outcome{Failure{}};
      return Outcome{SvgSize{size->first, size->second}};
    });
  } else if (auto* size = std::get_if<SvgSize>(&outcome)) {
    entry.size = ImVec2(static_cast<float>(size->width), static_cast<float>(size->height));
    entry.state = PictureState::Ready;
  } else if (auto* raster = std::get_if<SvgRaster>(&outcome)) {
    keep_raster(textures, entry, raster->side, raster->picture);
  } else {
    fail(entry);
  }
}

bool Pictures::collect(TextureStore& textures) {
  ++frame_;
  for (ImTextureID texture : retired_) textures.destroy(texture);
  retired_.clear();
  std::vector<Result> results;
  {
    std::lock_guard lock(results_mutex_);
    results.swap(results_);
    results_waiting_ = false;
  }
  for (Result& result : results) {
    const auto it = entries_.find(result.key);
    if (it == entries_.end() || !it->second.loading || it->second.job != result.job) continue;
    take(textures, it->first, it->second, result.outcome);
  }
  drop_unasked_drawings();
  keep_budget(textures);
  return !results.empty();
}

// Not drawn in the last frame: not on screen. Such textures go, the least
// recently drawn first, until the rest fit the budget; what is on screen
// stays whatever it holds.
void Pictures::keep_budget(TextureStore& textures) {
  if (held_ <= budget_) return;
  std::vector<std::pair<std::uint64_t, Entry*>> unseen;
  for (auto& [key, entry] : entries_) {
    if (entry.held > 0 && !entry.loading && entry.last_drawn + 1 < frame_)
      unseen.emplace_back(entry.last_drawn, &entry);
  }
  std::sort(unseen.begin(), unseen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [drawn, entry] : unseen) {
    if (held_ <= budget_) break;
    let_go(textures, *entry);
  }
}

// Its size stays known, so the layout does not move; drawn again, it loads again.
void Pictures::let_go(TextureStore& textures, Entry& entry) {
  if (entry.texture != nullptr) textures.destroy(entry.texture);
  entry.texture = nullptr;
  if (entry.svg) {
    for (const auto& [side, texture] : entry.svg->rasters) textures.destroy(texture);
    entry.svg->rasters.clear();
    entry.svg->raster_order.clear();
  }
  held_ -= entry.held;
  entry.held = 0;
}

void Pictures::release_textures(TextureStore& textures) {
  cancel_drawings();
  for (auto& [key, entry] : entries_) {
    if (entry.texture != nullptr) textures.destroy(entry.texture);
    if (entry.svg) {
      for (const auto& [side, texture] : entry.svg->rasters) textures.destroy(texture);
    }
  }
  entries_.clear();
  owners_.clear();
  held_ = 0;
  for (ImTextureID texture : retired_) textures.destroy(texture);
  retired_.clear();
}

}  // namespace ui
