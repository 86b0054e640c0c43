// Font atlas: a full rebuild of the start-up set of faces and sizes (alone,
// with a few hundred and with 3000 Chinese characters seen), and the cost of
// one newly typed Chinese character added in place.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <filesystem>
#include <string>
#include <vector>

#include "text/utf8.hpp"
#include "widgets/fonts.hpp"
#include "ui/context.hpp"

namespace {

// What the window asks for on its first frames: the text styles at body 16,
// the widgets' fixed sizes, the editor and the preview headings.
const ui::FontSpec kStartupSet[] = {
    {ui::kProportional, 16},      {ui::kProportional, 13.12f},  {ui::kProportional, 24},
    {ui::kMonospace, 14.72f},     {ui::kProportional, 12.5f},   {ui::kProportional, 13.5f},
    {ui::kProportional, 13},      {"harmony-semibold", 13},     {"harmony-semibold", 15},
    {"harmony-medium", 13},       {"harmony-bold", 16},         {"harmony-semibold", 31},
    {"harmony-semibold", 28.5f},  {"harmony-semibold", 26},     {"harmony-semibold", 23.5f},
    {"harmony-semibold", 21},     {"harmony-semibold", 18.5f},
};

std::optional<std::filesystem::path> fallback_file() {
  for (const char* p : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"}) {
    if (std::filesystem::exists(p)) return std::filesystem::path(p);
  }
  return std::nullopt;
}

// `count` Han characters from the common set, then the rest of the block.
std::vector<char32_t> han(int count) {
  std::vector<char32_t> out;
  const ImWchar* ranges = ImGui::GetIO().Fonts->GetGlyphRangesChineseFull();
  for (const ImWchar* r = ranges; r[0] != 0 && static_cast<int>(out.size()) < count; r += 2) {
    for (unsigned c = std::max<unsigned>(r[0], 0x4E00); c <= r[1] && static_cast<int>(out.size()) < count; ++c) {
      out.push_back(static_cast<char32_t>(c));
    }
  }
  return out;
}

std::string text_of(const std::vector<char32_t>& chars) {
  std::string text;
  for (char32_t c : chars) ondrel::utf8::append(text, c);
  return text;
}

void ask_startup_set(ui::Context& ctx) {
  for (const auto& font : kStartupSet) ctx.fonts().get(font.family, font.size);
}

void report(benchmark::State& state, ui::Context& ctx) {
  state.counters["atlas_w"] = ctx.fonts().atlas().TexWidth;
  state.counters["atlas_h"] = ctx.fonts().atlas().TexHeight;
  state.counters["fonts"] = static_cast<double>(std::size(kStartupSet));
}

// Full rebuilds (new definitions every time; installing is not timed).
void BM_FullRebuild(benchmark::State& state) {
  ui::Context ctx;
  const std::string chinese = text_of(han(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    ondrel::install_fonts(ctx, fallback_file());
    ask_startup_set(ctx);
    ctx.fonts().note_text(chinese);
    state.ResumeTiming();
    ctx.fonts().rebuild();
  }
  report(state, ctx);
}
BENCHMARK(BM_FullRebuild)->Arg(0)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One new Chinese character after the start-up build: added in place (with
// its block's common characters) unless the texture is full.
void BM_TypeChineseCharacter(benchmark::State& state) {
  ui::Context ctx;
  ondrel::install_fonts(ctx, fallback_file());
  ask_startup_set(ctx);
  ctx.fonts().rebuild();
  const int full_before = ctx.fonts().full_rebuild_count();
  const std::vector<char32_t> chars = han(20000);
  std::size_t next = 0;
  for (auto _ : state) {
    ctx.fonts().note_text(ondrel::utf8::encode(chars[next]));
    next = (next + 97) % chars.size();  // hop across blocks like real text
    ctx.fonts().rebuild();
  }
  state.counters["full_rebuilds"] = ctx.fonts().full_rebuild_count() - full_before;
  report(state, ctx);
}
BENCHMARK(BM_TypeChineseCharacter)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
