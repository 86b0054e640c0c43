#include "ui/long_text.hpp"

#include <algorithm>
#include <bit>
#include <vector>

#include "ui/layout.hpp"
#include "ui/text.hpp"

namespace ui {

namespace {

// What a kept layout depends on besides the caller's content key.
struct LayoutKey {
  std::uint64_t content = 0;
  const char* data = nullptr;
  std::size_t size = 0;
  std::uint32_t width = 0;  // bits of the float
  int rebuilds = -1;
  bool operator==(const LayoutKey&) const = default;
};

LayoutKey layout_key(Context& ctx, std::uint64_t key, std::string_view text, float width) {
  return {key, text.data(), text.size(), std::bit_cast<std::uint32_t>(width), ctx.fonts().rebuild_count()};
}

struct WrapState {
  LayoutKey key;
  std::string family;
  float size = 0;
  bool italic = false;
  bool valid = false;
  std::vector<std::string_view> lines;
  float widest = 0;
};

}  // namespace

Response kept_wrapped_label(Context& ctx, ImGuiID id, std::uint64_t key, std::string_view text,
                            const FontSpec& font, ImU32 color) {
  const float width = available(ctx).x;
  WrapState& s = ctx.widget_state<WrapState>(id);
  const LayoutKey now = layout_key(ctx, key, text, width);
  if (!s.valid || !(s.key == now) || s.family != font.family || s.size != font.size || s.italic != font.italic) {
    s.lines = wrap_lines(ctx, text, font, width);
    s.widest = 0;
    for (std::string_view line : s.lines) s.widest = std::max(s.widest, text_size(ctx, line, font).x);
    s.key = now;
    s.family = font.family;
    s.size = font.size;
    s.italic = font.italic;
    s.valid = !ctx.fonts().needs_rebuild();
  }
  const ImRect rect = allocate(ctx, {std::min(width, s.widest), font.size * static_cast<float>(s.lines.size())});
  Response r = sense_hover(ctx, rect);
  if (!r.visible) return r;
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImRect clip(list->GetClipRectMin(), list->GetClipRectMax());
  // The same sum as the whole label's, so each line lands where it would.
  // A line within a point of the clip area goes to the toolkit, which cuts
  // at whole pixels just as it does for the whole label.
  float y = rect.Min.y;
  for (std::string_view line : s.lines) {
    if (y - 1 > clip.Max.y) break;
    if (y + font.size + 1 >= clip.Min.y) paint_text(ctx, list, {rect.Min.x, y}, line, font, color);
    y += font.size;
  }
  return r;
}

struct KeptFlowRow::State {
  LayoutKey key;
  bool valid = false;
  FlowRecord record;
  float line_top = 0;  // of the last line, from the row's top
  float line_height = 0;
};

KeptFlowRow::KeptFlowRow(Context& ctx, ImGuiID id, std::uint64_t key, std::span<const std::string_view> texts)
    : ctx_(ctx), state_(ctx.widget_state<State>(id)), texts_(texts) {
  // The last text: the first may be made afresh each frame (a list item's marker).
  const std::string_view last = texts.empty() ? std::string_view{} : texts.back();
  LayoutKey now = layout_key(ctx, key, last, available(ctx).x);
  now.size = texts.size();
  begin_row(ctx, -1, true);
  LayoutFrame& row = *current_region(ctx);
  const ImVec2 origin = row.rect.Min;
  if (state_.valid && state_.key == now && state_.record.runs.size() == texts.size()) {
    row.line_top = origin.y + state_.line_top;
    row.line_height = state_.line_height;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const FlowRecord& rec = state_.record;
    for (std::size_t r = 0; r < rec.runs.size(); ++r) {
      const FlowRecord::Run& run = rec.runs[r];
      const std::size_t end = r + 1 < rec.runs.size() ? rec.runs[r + 1].first_piece : rec.pieces.size();
      for (std::size_t i = run.first_piece; i < end; ++i) {
        const FlowRecord::Piece& p = rec.pieces[i];
        const ImVec2 min{origin.x + p.x, origin.y + p.y};
        if (!ImGui::IsRectVisible(min, {min.x + p.width, min.y + p.height})) continue;
        // The texts of this frame: the recorded ones may have been replaced by equal ones.
        paint_text(ctx, list, min, texts[r].substr(p.offset, p.size), run.font, run.color);
      }
    }
    return;
  }
  state_.key = now;
  state_.record = FlowRecord{};
  state_.record.origin = origin;
  ctx.set_flow_record(&state_.record);
  recording_ = true;
}

void KeptFlowRow::finish() {
  if (recording_) {
    ctx_.set_flow_record(nullptr);
    const LayoutFrame& row = *current_region(ctx_);
    state_.line_top = row.line_top - row.rect.Min.y;
    state_.line_height = row.line_height;
    state_.valid = !ctx_.fonts().needs_rebuild() && state_.record.runs.size() == texts_.size();
    recording_ = false;
  }
  end_region(ctx_);
}

}  // namespace ui
