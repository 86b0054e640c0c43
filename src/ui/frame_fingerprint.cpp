#include "ui/frame_fingerprint.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>
#include <type_traits>

namespace ui {

namespace {

// Order-sensitive combination (the 64-bit variant of boost's hash_combine).
void mix(std::uint64_t& seed, std::uint64_t value) {
  seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 12) + (seed >> 4);
}

void mix_float(std::uint64_t& seed, float value) { mix(seed, std::bit_cast<std::uint32_t>(value)); }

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

ShownFrame::Command command_of(const ImDrawCmd& cmd, const TextureRevisions& revisions) {
  return {cmd.ClipRect,  cmd.TextureId, revisions.of(cmd.TextureId), cmd.UserCallback, cmd.UserCallbackData,
          cmd.IdxOffset, cmd.ElemCount};
}

bool same_look(const ShownFrame::Command& a, const ShownFrame::Command& b) {
  return a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.z == b.clip.z && a.clip.w == b.clip.w &&
         a.texture == b.texture && a.revision == b.revision && a.callback == b.callback &&
         a.callback_data == b.callback_data;
}

bool same_vertex(const ImDrawVert& a, const ImDrawVert& b) {
  return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.col == b.col;
}

ImRect clip_rect(const ShownFrame::Command& c) { return ImRect(c.clip.x, c.clip.y, c.clip.z, c.clip.w); }

void add_vertices(ImRect& area, const ImDrawVert* first, const ImDrawVert* last) {
  for (const ImDrawVert* v = first; v < last; ++v) area.Add(v->pos);
}

// Where list `now` differs from `before`: the vertices between their common
// beginning and end (an edit in the middle of a window's drawing shifts what
// follows it, which then matches again), and the clip rectangles of commands
// that look otherwise.
void add_differences(ImRect& area, const ShownFrame::List& before, const ImDrawList& now,
                     const TextureRevisions& revisions) {
  const std::size_t old_size = before.vertices.size(), new_size = static_cast<std::size_t>(now.VtxBuffer.Size);
  const ImDrawVert* old_v = before.vertices.data();
  const ImDrawVert* new_v = now.VtxBuffer.Data;
  std::size_t prefix = 0;
  const std::size_t shorter = std::min(old_size, new_size);
  while (prefix < shorter && same_vertex(old_v[prefix], new_v[prefix])) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix && same_vertex(old_v[old_size - 1 - suffix], new_v[new_size - 1 - suffix])) ++suffix;
  add_vertices(area, old_v + prefix, old_v + old_size - suffix);
  add_vertices(area, new_v + prefix, new_v + new_size - suffix);

  const std::size_t old_commands = before.commands.size(), new_commands = static_cast<std::size_t>(now.CmdBuffer.Size);
  bool split_differs = old_commands != new_commands;
  for (std::size_t k = 0; k < std::max(old_commands, new_commands); ++k) {
    if (k >= old_commands || k >= new_commands) {
      area.Add(k < old_commands ? clip_rect(before.commands[k])
                                : clip_rect(command_of(now.CmdBuffer[static_cast<int>(k)], revisions)));
      continue;
    }
    const ShownFrame::Command c = command_of(now.CmdBuffer[static_cast<int>(k)], revisions);
    if (!same_look(before.commands[k], c)) {
      area.Add(clip_rect(before.commands[k]));
      area.Add(clip_rect(c));
    }
    split_differs |= c.first_index != before.commands[k].first_index || c.indices != before.commands[k].indices;
  }
  // The same vertices joined otherwise: whatever the list drew may differ.
  const bool same_vertices = prefix == old_size && prefix == new_size;
  const bool same_indices = before.indices.size() == static_cast<std::size_t>(now.IdxBuffer.Size) &&
                            std::equal(before.indices.begin(), before.indices.end(), now.IdxBuffer.Data);
  if (same_vertices && (split_differs || !same_indices)) {
    for (const ShownFrame::Command& c : before.commands) area.Add(clip_rect(c));
    for (const ImDrawCmd& cmd : now.CmdBuffer)
      area.Add(ImRect(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w));
  }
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

ImRect ShownFrame::changed_area(const ImDrawData& frame, const TextureRevisions& revisions) const {
  const ImRect display(frame.DisplayPos, frame.DisplayPos + frame.DisplaySize);
  const bool comparable = kept_ && display_pos.x == frame.DisplayPos.x && display_pos.y == frame.DisplayPos.y &&
                          display_size.x == frame.DisplaySize.x && display_size.y == frame.DisplaySize.y &&
                          scale.x == frame.FramebufferScale.x && scale.y == frame.FramebufferScale.y &&
                          lists_.size() == static_cast<std::size_t>(frame.CmdListsCount);
  if (!comparable) return display;
  ImRect area(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (int i = 0; i < frame.CmdListsCount; ++i) {
    // Windows in another order cover each other otherwise.
    if (lists_[static_cast<std::size_t>(i)].owner != frame.CmdLists[i]->_OwnerName) return display;
    add_differences(area, lists_[static_cast<std::size_t>(i)], *frame.CmdLists[i], revisions);
  }
  if (area.Min.x > area.Max.x || area.Min.y > area.Max.y) return ImRect(display.Min, display.Min);
  // Smoothed edges and filtered textures reach a pixel past the vertices.
  area.Expand(2.0f);
  area.ClipWithFull(display);
  area.Floor();
  return area;
}

void ShownFrame::keep(const ImDrawData& frame, const TextureRevisions& revisions) {
  kept_ = true;
  display_pos = frame.DisplayPos;
  display_size = frame.DisplaySize;
  scale = frame.FramebufferScale;
  lists_.resize(static_cast<std::size_t>(frame.CmdListsCount));
  for (int i = 0; i < frame.CmdListsCount; ++i) {
    const ImDrawList& from = *frame.CmdLists[i];
    List& to = lists_[static_cast<std::size_t>(i)];
    to.owner = from._OwnerName;
    to.vertices.assign(from.VtxBuffer.Data, from.VtxBuffer.Data + from.VtxBuffer.Size);
    to.indices.assign(from.IdxBuffer.Data, from.IdxBuffer.Data + from.IdxBuffer.Size);
    to.commands.clear();
    for (const ImDrawCmd& cmd : from.CmdBuffer) to.commands.push_back(command_of(cmd, revisions));
  }
}

void clip_to(ImDrawData& frame, const ImRect& area) {
  for (int i = 0; i < frame.CmdListsCount; ++i) {
    for (ImDrawCmd& cmd : frame.CmdLists[i]->CmdBuffer) {
      cmd.ClipRect.x = std::max(cmd.ClipRect.x, area.Min.x);
      cmd.ClipRect.y = std::max(cmd.ClipRect.y, area.Min.y);
      cmd.ClipRect.z = std::min(cmd.ClipRect.z, area.Max.x);
      cmd.ClipRect.w = std::min(cmd.ClipRect.w, area.Max.y);
    }
  }
}

bool ScreenContents::present(std::uint64_t fingerprint) {
  if (shown_ == fingerprint) return false;
  shown_ = fingerprint;
  return true;
}

}  // namespace ui
