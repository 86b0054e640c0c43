#include "ui/frame_fingerprint.hpp"

#include <bit>
#include <functional>
#include <string_view>
#include <type_traits>

namespace ui {

namespace {

// Order-sensitive combination (the 64-bit variant of boost's hash_combine).
void mix(std::uint64_t& seed, std::uint64_t value) { seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 12) + (seed >> 4); }

void mix_float(std::uint64_t& seed, float value) {
  mix(seed, std::bit_cast<std::uint32_t>(value));
}

void mix_vec2(std::uint64_t& seed, ImVec2 v) {
  mix_float(seed, v.x);
  mix_float(seed, v.y);
}

template <class T>
void mix_buffer(std::uint64_t& seed, const ImVector<T>& buffer) {
  // Vertices (position, texture coordinates, colour) and indices have no
  // padding, so their bytes are their values.
  static_assert(std::is_same_v<T, ImDrawIdx> || sizeof(T) == 2 * sizeof(ImVec2) + sizeof(ImU32));
  const std::string_view bytes(reinterpret_cast<const char*>(buffer.Data),
                               static_cast<std::size_t>(buffer.Size) * sizeof(T));
  mix(seed, std::hash<std::string_view>{}(bytes));
  mix(seed, bytes.size());
}

}  // namespace

std::uint64_t TextureRevisions::of(ImTextureID texture) const {
  const auto found = revisions_.find(texture);
  return found == revisions_.end() ? 0 : found->second;
}

std::uint64_t draw_data_fingerprint(const ImDrawData& draw_data, const TextureRevisions& revisions) {
  std::uint64_t seed = 0;
  mix_vec2(seed, draw_data.DisplayPos);
  mix_vec2(seed, draw_data.DisplaySize);
  mix_vec2(seed, draw_data.FramebufferScale);
  mix(seed, static_cast<std::uint64_t>(draw_data.CmdListsCount));
  for (int i = 0; i < draw_data.CmdListsCount; ++i) {
    const ImDrawList& list = *draw_data.CmdLists[i];
    mix_buffer(seed, list.VtxBuffer);
    mix_buffer(seed, list.IdxBuffer);
    mix(seed, static_cast<std::uint64_t>(list.CmdBuffer.Size));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      mix_float(seed, cmd.ClipRect.x);
      mix_float(seed, cmd.ClipRect.y);
      mix_float(seed, cmd.ClipRect.z);
      mix_float(seed, cmd.ClipRect.w);
      mix(seed, reinterpret_cast<std::uintptr_t>(cmd.TextureId));
      mix(seed, revisions.of(cmd.TextureId));
      mix(seed, cmd.VtxOffset);
      mix(seed, cmd.IdxOffset);
      mix(seed, cmd.ElemCount);
      mix(seed, reinterpret_cast<std::uintptr_t>(cmd.UserCallback));
      mix(seed, reinterpret_cast<std::uintptr_t>(cmd.UserCallbackData));
    }
  }
  return seed;
}

bool ScreenContents::present(std::uint64_t fingerprint) {
  if (shown_ == fingerprint) return false;
  shown_ = fingerprint;
  return true;
}

}  // namespace ui
