#pragma once
// Long texts that keep their layout between frames. Wrapping a long text
// costs in proportion to all of it, every frame; these keep the line breaks
// (or the placed pieces of a flowing row) and paint only what lies in the
// clip area. What is kept is known by the caller's key for the content (equal
// keys: equal texts), the width, the font and the font atlas; a layout made
// while the atlas still lacked something it asked for is made again.
#include <cstdint>
#include <span>
#include <string_view>

#include "ui/context.hpp"
#include "ui/flow_text.hpp"
#include "ui/response.hpp"
#include "ui/toolkit_style.hpp"

namespace ui {

// Draws what wrapped_label draws (not centred), from kept line breaks.
Response kept_wrapped_label(Context& ctx, ImGuiID id, std::uint64_t key, std::string_view text,
                            const FontSpec& font, ImU32 color);

// A wrapping row of flowing text whose placed pieces are kept. `texts` are
// what the content gives flow_label, in order, and nothing else goes into
// the row. When the pieces are kept, the constructor draws the row and
// content_due() is false; otherwise the caller lays the content out before
// finish(), and it is recorded for the next frames.
class KeptFlowRow {
 public:
  KeptFlowRow(Context& ctx, ImGuiID id, std::uint64_t key, std::span<const std::string_view> texts);
  KeptFlowRow(const KeptFlowRow&) = delete;
  KeptFlowRow& operator=(const KeptFlowRow&) = delete;
  bool content_due() const { return recording_; }
  // Closes the row (end_region).
  void finish();

 private:
  struct State;
  Context& ctx_;
  State& state_;
  std::span<const std::string_view> texts_;
  bool recording_ = false;
};

}  // namespace ui
