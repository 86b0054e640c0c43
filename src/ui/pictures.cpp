#include "ui/pictures.hpp"

#include <filesystem>

#include <cctype>
#include <cmath>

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

}  // namespace

Pictures::Outcome Pictures::decode(std::span<const unsigned char> bytes) {
  if (auto picture = decode_raster(bytes)) return std::move(*picture);
  return Failure{};
}

Pictures::Pictures() : pool_(kWorkers) {}

Pictures::~Pictures() = default;

void Pictures::register_bytes(std::string uri, std::span<const unsigned char> bytes) {
  registry_.try_emplace(std::move(uri), bytes);
}

void Pictures::set_wake(std::function<void()> wake) {
  std::lock_guard lock(results_mutex_);
  wake_ = std::move(wake);
}

void Pictures::set_svg(Entry& entry, std::span<const unsigned char> bytes, std::string owned) {
  auto svg = std::make_unique<Svg>();
  svg->owned = std::move(owned);
  svg->bytes = svg->owned.empty() ? bytes
                                  : std::span<const unsigned char>(
                                        reinterpret_cast<const unsigned char*>(svg->owned.data()), svg->owned.size());
  const auto size = svg_size(svg->bytes);
  if (!size) {
    entry.state = PictureState::Failed;
    return;
  }
  svg->size = ImVec2(static_cast<float>(size->first), static_cast<float>(size->second));
  entry.size = svg->size;
  entry.svg = std::move(svg);
  entry.state = PictureState::Ready;
}

void Pictures::set_drawing(Entry& entry, std::span<const unsigned char> bytes) {
  DrawingParse parsed = parse_drawing(bytes);
  if (!parsed.drawing) {
    entry.state = PictureState::Failed;
    return;
  }
  auto svg = std::make_unique<Svg>();
  svg->bytes = bytes;
  svg->size = ImVec2(static_cast<float>(parsed.drawing->width), static_cast<float>(parsed.drawing->height));
  svg->drawing = std::move(parsed.drawing);
  entry.size = svg->size;
  entry.svg = std::move(svg);
  entry.state = PictureState::Ready;
}

void Pictures::submit(std::string uri, std::function<Outcome()> work) {
  ++in_flight_;
  pool_.submit([this, uri = std::move(uri), work = std::move(work)]() mutable {
    Result result{std::move(uri), work()};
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

void Pictures::start(const std::string& uri, Entry& entry) {
  const std::string_view text = uri;
  if (text.starts_with(kBytesScheme)) {
    const auto found = registry_.find(text);
    if (found == registry_.end()) {
      entry.state = PictureState::Failed;
    } else if (sniff_picture(found->second) == PictureFormat::Svg) {
      set_drawing(entry, found->second);
    } else {
      const std::span<const unsigned char> bytes = found->second;
      submit(uri, [bytes] { return decode(bytes); });
    }
    return;
  }
  if (text.starts_with(kFileScheme)) {
    std::string path(text.substr(kFileScheme.size()));
    // "file:///C:/x" names the drive path "C:/x".
    if (path.size() >= 3 && path[0] == '/' && path[2] == ':' && std::isalpha(static_cast<unsigned char>(path[1]))) {
      path.erase(0, 1);
    }
    submit(uri, [path = std::move(path)]() -> Outcome {
      std::error_code ec;
      if (std::filesystem::file_size(path, ec) > kMaxPictureBytes || ec) return Failure{};
      auto bytes = ondrel::platform::read_binary_file(path);
      if (!bytes) return Failure{};
      const std::span<const unsigned char> view(reinterpret_cast<const unsigned char*>(bytes.value().data()),
                                                bytes.value().size());
      if (sniff_picture(view) == PictureFormat::Svg) return std::move(bytes.value());
      return decode(view);
    });
    return;
  }
  // No loader for "http://", "https://", "data:" or anything else.
  entry.state = PictureState::Failed;
}

PictureView Pictures::get(TextureStore& textures, std::string_view uri, ImVec2 pixels) {
  auto it = entries_.find(uri);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(uri), Entry{}).first;
    start(it->first, it->second);
  }
  Entry& entry = it->second;
  if (entry.state != PictureState::Ready) return {entry.state, nullptr, entry.size};
  if (!entry.svg) return {PictureState::Ready, entry.texture, entry.size};

  Svg& svg = *entry.svg;
  if (pixels.x <= 0 || pixels.y <= 0) return {PictureState::Ready, nullptr, entry.size};  // a look, no raster
  const ImVec2 want = pixels;
  const std::pair<int, int> key{std::max(1, static_cast<int>(std::lround(want.x))),
                                std::max(1, static_cast<int>(std::lround(want.y)))};
  if (auto raster = svg.rasters.find(key); raster != svg.rasters.end()) {
    return {PictureState::Ready, raster->second, entry.size};
  }
  const auto picture = svg.drawing ? drawings_.rasterise(*svg.drawing, key.first, key.second)
                                   : rasterise_svg(svg.bytes, key.first, key.second);
  if (!picture) {
    // Once: trying again would cost what this try cost, every frame.
    for (const auto& [size, texture] : svg.rasters) retired_.push_back(texture);
    entry.svg.reset();
    entry.state = PictureState::Failed;
    return {PictureState::Failed, nullptr, entry.size};
  }
  const ImTextureID texture = textures.create(picture->rgba.data(), picture->width, picture->height);
  svg.rasters.emplace(key, texture);
  svg.raster_order.push_back(key);
  // A drawing shown at ever new sizes (a panel being dragged) keeps only its
  // latest few rasters.
  if (svg.raster_order.size() > kMaxSvgRasters) {
    const auto oldest = svg.raster_order.front();
    svg.raster_order.erase(svg.raster_order.begin());
    retired_.push_back(svg.rasters.at(oldest));
    svg.rasters.erase(oldest);
  }
  return {PictureState::Ready, texture, entry.size};
}

bool Pictures::collect(TextureStore& textures) {
  for (ImTextureID texture : retired_) textures.destroy(texture);
  retired_.clear();
  std::vector<Result> results;
  {
    std::lock_guard lock(results_mutex_);
    results.swap(results_);
    results_waiting_ = false;
  }
  for (Result& result : results) {
    const auto it = entries_.find(result.uri);
    if (it == entries_.end()) continue;
    Entry& entry = it->second;
    if (entry.state != PictureState::Loading) continue;
    if (auto* picture = std::get_if<DecodedPicture>(&result.outcome)) {
      entry.texture = textures.create(picture->rgba.data(), picture->width, picture->height);
      // A reduced picture is laid out at its own size.
      entry.size = ImVec2(static_cast<float>(picture->source_width), static_cast<float>(picture->source_height));
      entry.state = PictureState::Ready;
    } else if (auto* text = std::get_if<std::string>(&result.outcome)) {
      set_svg(entry, {}, std::move(*text));
    } else {
      entry.state = PictureState::Failed;
    }
  }
  return !results.empty();
}

void Pictures::release_textures(TextureStore& textures) {
  for (auto& [uri, entry] : entries_) {
    if (entry.texture != nullptr) textures.destroy(entry.texture);
    if (entry.svg) {
      for (const auto& [size, texture] : entry.svg->rasters) textures.destroy(texture);
    }
  }
  entries_.clear();
  for (ImTextureID texture : retired_) textures.destroy(texture);
  retired_.clear();
}

}  // namespace ui
