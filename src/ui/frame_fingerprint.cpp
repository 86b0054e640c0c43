#include "ui/frame_fingerprint.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>
#include <tuple>
#include <utility>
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
  return {cmd.ClipRect,     cmd.TextureId,        revisions.of(cmd.TextureId),
          cmd.UserCallback, cmd.UserCallbackData, cmd.IdxOffset,
          cmd.ElemCount,    cmd.VtxOffset};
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

const ImRect kNowhere(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);

// A run of vertices that differ: where it lies in the list kept and in the
// list drawn now.
struct Run {
  std::size_t old_begin, old_end, new_begin, new_end;
};

// What one list drew with its vertices: the commands (clip rectangle, the
// first of their indices, how many, and the vertex their indices count
// from), the indices and the vertices.
struct Drawing {
  const ImDrawVert* vertices;
  std::size_t vertex_count;
  const ImDrawIdx* indices;
  std::size_t index_count;
};

// Adds to part `r` of `parts` everything the triangles that touch a vertex
// of run `r` draw, each clipped to its command's rectangle: a shape that
// grew is drawn again whole, from its corners that stayed where they were.
template <class Commands, class Describe>
void add_triangles(std::vector<ImRect>& parts, const std::vector<int>& run_of, const Drawing& drawing,
                   const Commands& commands, const Describe& describe) {
  for (const auto& command : commands) {
    const auto [clip, first, count, offset, callback] = describe(command);
    if (callback) continue;
    const std::size_t end = std::min<std::size_t>(first + count, drawing.index_count);
    for (std::size_t t = first; t + 3 <= end; t += 3) {
      std::size_t corner[3];
      int runs[3];
      bool touched = false;
      for (int k = 0; k < 3; ++k) {
        corner[k] = offset + drawing.indices[t + static_cast<std::size_t>(k)];
        runs[k] = corner[k] < drawing.vertex_count ? run_of[corner[k]] : -1;
        touched |= runs[k] >= 0;
      }
      if (!touched) continue;
      ImRect bounds = kNowhere;
      for (const std::size_t v : corner)
        if (v < drawing.vertex_count) bounds.Add(drawing.vertices[v].pos);
      bounds.ClipWithFull(clip);
      if (bounds.Min.x > bounds.Max.x || bounds.Min.y > bounds.Max.y) continue;
      for (int k = 0; k < 3; ++k) {
        if (runs[k] < 0 || (k > 0 && runs[k] == runs[0]) || (k > 1 && runs[k] == runs[1])) continue;
        parts[static_cast<std::size_t>(runs[k])].Add(bounds);
      }
    }
  }
}

// Each run as two parts, what it drew before and what it draws now (a caret
// that jumped is drawn again where it was and where it is): its vertices and
// every triangle that touches one of them.
void add_runs(std::vector<ImRect>& parts, const std::vector<Run>& runs, const ShownFrame::List& before,
              const ImDrawList& now) {
  const Drawing old_drawing{before.vertices.data(), before.vertices.size(), before.indices.data(),
                            before.indices.size()};
  const Drawing new_drawing{now.VtxBuffer.Data, static_cast<std::size_t>(now.VtxBuffer.Size), now.IdxBuffer.Data,
                            static_cast<std::size_t>(now.IdxBuffer.Size)};
  std::vector<ImRect> old_parts(runs.size(), kNowhere), new_parts(runs.size(), kNowhere);
  std::vector<int> run_of;
  const auto mark = [&run_of, &runs](const Drawing& drawing, bool old_side, std::vector<ImRect>& side) {
    run_of.assign(drawing.vertex_count, -1);
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const std::size_t begin = old_side ? runs[r].old_begin : runs[r].new_begin;
      const std::size_t end = old_side ? runs[r].old_end : runs[r].new_end;
      for (std::size_t v = begin; v < end; ++v) {
        run_of[v] = static_cast<int>(r);
        side[r].Add(drawing.vertices[v].pos);
      }
    }
  };
  mark(old_drawing, true, old_parts);
  add_triangles(old_parts, run_of, old_drawing, before.commands, [](const ShownFrame::Command& c) {
    return std::tuple(clip_rect(c), std::size_t{c.first_index}, std::size_t{c.indices}, std::size_t{c.vertex_offset},
                      c.callback != nullptr);
  });
  mark(new_drawing, false, new_parts);
  add_triangles(new_parts, run_of, new_drawing, now.CmdBuffer, [](const ImDrawCmd& c) {
    return std::tuple(ImRect(c.ClipRect.x, c.ClipRect.y, c.ClipRect.z, c.ClipRect.w), std::size_t{c.IdxOffset},
                      std::size_t{c.ElemCount}, std::size_t{c.VtxOffset}, c.UserCallback != nullptr);
  });
  for (const std::vector<ImRect>* side : {&old_parts, &new_parts})
    for (const ImRect& part : *side)
      if (part.Min.x <= part.Max.x && part.Min.y <= part.Max.y) parts.push_back(part);
}

// Where list `now` differs from `before`, part by part: the runs of
// vertices that differ once the common beginning and end are set aside, the
// two walked back from their ends (an edit shifts what follows it, which
// then matches again, also in front of a caret drawn last), and the clip
// rectangles of commands that look otherwise.
void add_differences(std::vector<ImRect>& parts, const ShownFrame::List& before, const ImDrawList& now,
                     const TextureRevisions& revisions) {
  // Shorter runs that match in the middle are taken as chance: a shape
  // half of whose vertices match still moved.
  constexpr std::size_t kMatchingRun = 4;
  const std::size_t old_size = before.vertices.size(), new_size = static_cast<std::size_t>(now.VtxBuffer.Size);
  const ImDrawVert* old_v = before.vertices.data();
  const ImDrawVert* new_v = now.VtxBuffer.Data;
  std::size_t prefix = 0;
  const std::size_t shorter = std::min(old_size, new_size);
  while (prefix < shorter && same_vertex(old_v[prefix], new_v[prefix])) ++prefix;
  std::size_t o = old_size, n = new_size;  // what lies behind them matches
  std::size_t run_o = o, run_n = n;        // the end of the differing run
  std::vector<Run> runs;
  for (bool at_end = true; o > prefix && n > prefix; at_end = false) {
    std::size_t run = 0;
    while (run < std::min(o, n) - prefix && same_vertex(old_v[o - 1 - run], new_v[n - 1 - run])) ++run;
    if (run > 0 && (at_end || run >= kMatchingRun)) {
      if (o < run_o || n < run_n) runs.push_back({o, run_o, n, run_n});
      o -= run;
      n -= run;
      run_o = o;
      run_n = n;
      continue;
    }
    // A differing vertex, or a match too short to count: drawn again.
    const std::size_t differing = std::max<std::size_t>(run, 1);
    o -= differing;
    n -= differing;
  }
  if (prefix < run_o || prefix < run_n) runs.push_back({prefix, run_o, prefix, run_n});
  add_runs(parts, runs, before, now);

  const std::size_t old_commands = before.commands.size(), new_commands = static_cast<std::size_t>(now.CmdBuffer.Size);
  bool split_differs = old_commands != new_commands;
  for (std::size_t k = 0; k < std::max(old_commands, new_commands); ++k) {
    if (k >= old_commands || k >= new_commands) {
      parts.push_back(k < old_commands ? clip_rect(before.commands[k])
                                       : clip_rect(command_of(now.CmdBuffer[static_cast<int>(k)], revisions)));
      continue;
    }
    const ShownFrame::Command c = command_of(now.CmdBuffer[static_cast<int>(k)], revisions);
    if (!same_look(before.commands[k], c)) {
      ImRect part = clip_rect(before.commands[k]);
      part.Add(clip_rect(c));
      parts.push_back(part);
    }
    split_differs |= c.first_index != before.commands[k].first_index || c.indices != before.commands[k].indices;
  }
  // The same vertices joined otherwise: whatever the list drew may differ.
  const bool same_vertices = prefix == old_size && prefix == new_size;
  const bool same_indices = before.indices.size() == static_cast<std::size_t>(now.IdxBuffer.Size) &&
                            std::equal(before.indices.begin(), before.indices.end(), now.IdxBuffer.Data);
  if (same_vertices && (split_differs || !same_indices)) {
    for (const ShownFrame::Command& c : before.commands) parts.push_back(clip_rect(c));
    for (const ImDrawCmd& cmd : now.CmdBuffer)
      parts.push_back(ImRect(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w));
  }
}

bool overlap(const ImRect& a, const ImRect& b) {
  return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}

// Each part of the window is drawn once: overlapping areas become one, and
// past a few the two nearest, as each costs a pass of the renderer.
std::vector<ImRect> merge_areas(std::vector<ImRect> areas) {
  constexpr std::size_t kMostAreas = 8;
  const auto join = [&areas](std::size_t i, std::size_t j) {
    areas[i].Add(areas[j]);
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
  };
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < areas.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < areas.size() && !merged; ++j) {
        if (!overlap(areas[i], areas[j])) continue;
        join(i, j);
        merged = true;
      }
    }
    if (merged || areas.size() <= kMostAreas) continue;
    std::size_t best_i = 0, best_j = 1;
    float least = FLT_MAX;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        ImRect both = areas[i];
        both.Add(areas[j]);
        const float growth = both.GetArea() - areas[i].GetArea() - areas[j].GetArea();
        if (growth < least) {
          least = growth;
          best_i = i;
          best_j = j;
        }
      }
    }
    join(best_i, best_j);
    merged = true;
  }
  return areas;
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

std::vector<ImRect> ShownFrame::changed_areas(const ImDrawData& frame, const TextureRevisions& revisions) const {
  const ImRect display(frame.DisplayPos, frame.DisplayPos + frame.DisplaySize);
  const bool comparable = kept_ && display_pos.x == frame.DisplayPos.x && display_pos.y == frame.DisplayPos.y &&
                          display_size.x == frame.DisplaySize.x && display_size.y == frame.DisplaySize.y &&
                          scale.x == frame.FramebufferScale.x && scale.y == frame.FramebufferScale.y &&
                          lists_.size() == static_cast<std::size_t>(frame.CmdListsCount);
  if (!comparable) return {display};
  // A list changed in more places than this is drawn again around them all.
  constexpr std::size_t kMostParts = 16;
  std::vector<ImRect> areas, parts;
  for (int i = 0; i < frame.CmdListsCount; ++i) {
    // Windows in another order cover each other otherwise.
    if (lists_[static_cast<std::size_t>(i)].owner != frame.CmdLists[i]->_OwnerName) return {display};
    parts.clear();
    add_differences(parts, lists_[static_cast<std::size_t>(i)], *frame.CmdLists[i], revisions);
    if (parts.size() > kMostParts) {
      for (std::size_t k = 1; k < parts.size(); ++k) parts[0].Add(parts[k]);
      parts.resize(1);
    }
    for (ImRect area : parts) {
      // Smoothed edges and filtered textures reach a pixel past the vertices.
      area.Expand(2.0f);
      area.ClipWithFull(display);
      area.Floor();
      if (area.GetWidth() > 0 && area.GetHeight() > 0) areas.push_back(area);
    }
  }
  return merge_areas(std::move(areas));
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

void clip_to(ImDrawData& frame, const std::vector<ImRect>& areas) {
  ImVector<ImDrawCmd> clipped;
  for (int i = 0; i < frame.CmdListsCount; ++i) {
    ImVector<ImDrawCmd>& commands = frame.CmdLists[i]->CmdBuffer;
    clipped.resize(0);
    for (const ImDrawCmd& cmd : commands) {
      if (cmd.UserCallback != nullptr) {  // run once, whatever it does
        clipped.push_back(cmd);
        continue;
      }
      for (const ImRect& area : areas) {
        ImDrawCmd c = cmd;
        c.ClipRect.x = std::max(c.ClipRect.x, area.Min.x);
        c.ClipRect.y = std::max(c.ClipRect.y, area.Min.y);
        c.ClipRect.z = std::min(c.ClipRect.z, area.Max.x);
        c.ClipRect.w = std::min(c.ClipRect.w, area.Max.y);
        if (c.ClipRect.x < c.ClipRect.z && c.ClipRect.y < c.ClipRect.w) clipped.push_back(c);
      }
    }
    commands.swap(clipped);
  }
}

bool ScreenContents::present(std::uint64_t fingerprint) {
  if (shown_ == fingerprint) return false;
  shown_ = fingerprint;
  return true;
}

}  // namespace ui
