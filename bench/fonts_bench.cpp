// Font atlas: a full rebuild of the start-up set of faces and sizes (alone,
// with a few hundred and with 3000 Chinese characters seen), the cost of one
// newly typed Chinese character, and three moments of the whole program:
// the first switch to Chinese, the first emoji in the document, and typing
// 200 new Chinese characters. Each moment is timed from the change to the
// first frame that has every glyph it draws (the first frame the window
// would show), counting the frames drawn but not shown on the way.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "text/utf8.hpp"
#include "ui/context.hpp"
#include "widgets/program_fonts.hpp"
#include "app/app_frames.hpp"

namespace {

using Clock = std::chrono::steady_clock;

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

// Asks for each font, and notes the text in it.
void ask_startup_set(ui::Context& ctx, const std::string& text = {}) {
  for (const auto& font : kStartupSet) {
    ctx.fonts().get(font.family, font.size);
    ctx.fonts().note_text(text, font);
  }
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
    ctx.fonts().install(ui::FontManager::default_definitions());
    ondrel::install_fonts(ctx, fallback_file());
    ask_startup_set(ctx, chinese);
    state.ResumeTiming();
    ctx.fonts().rebuild();
  }
  report(state, ctx);
}
BENCHMARK(BM_FullRebuild)->Arg(0)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One new Chinese character in the editor's font after the start-up build.
void BM_TypeChineseCharacter(benchmark::State& state) {
  ui::Context ctx;
  ondrel::install_fonts(ctx, fallback_file());
  ask_startup_set(ctx);
  ctx.fonts().rebuild();
  const int full_before = ctx.fonts().full_rebuild_count();
  const std::vector<char32_t> chars = han(20000);
  std::size_t next = 0;
  for (auto _ : state) {
    ctx.fonts().note_text(ondrel::utf8::encode(chars[next]), kStartupSet[0]);
    next = (next + 97) % chars.size();  // hop across blocks like real text
    ctx.fonts().rebuild();
  }
  state.counters["full_rebuilds"] = ctx.fonts().full_rebuild_count() - full_before;
  report(state, ctx);
}
BENCHMARK(BM_TypeChineseCharacter)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- moments of the whole program ---

struct Moment {
  double ms = 0;       // from the change to the first complete frame
  int frames = 0;      // frames drawn until then, the complete one included
  double worst = 0;    // the longest of those frames
};

// Frames until one has every glyph it drew.
Moment until_complete(ondrel::test::AppFrames& p, Clock::time_point since) {
  Moment m;
  for (int i = 0; i < 20; ++i) {
    const auto start = Clock::now();
    p.frame();
    m.worst = std::max(m.worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ++m.frames;
    if (!p.ctx.fonts().needs_rebuild()) break;
  }
  m.ms = std::chrono::duration<double, std::milli>(Clock::now() - since).count();
  return m;
}

// The program as a new user starts it: English, the welcome text, the
// settings window open (the language pills are in it).
std::unique_ptr<ondrel::test::AppFrames> fresh_program() {
  auto p = std::make_unique<ondrel::test::AppFrames>(ondrel::platform::Hooks{}, ImVec2{1600, 1000});
  p->install_program_fonts();
  replace_document(p->app, "# Welcome\n\nA short document.\n");
  p->app.settings_open = true;
  for (int i = 0; i < 8; ++i) p->frame();
  return p;
}

void count(benchmark::State& state, const std::vector<Moment>& moments) {
  double frames = 0, worst = 0;
  for (const Moment& m : moments) {
    frames += m.frames;
    worst = std::max(worst, m.worst);
  }
  state.counters["frames"] = frames / static_cast<double>(moments.size());
  state.counters["worst_frame_ms"] = worst;
}

void BM_FirstSwitchToChinese(benchmark::State& state) {
  const bool sizes_first = state.range(0) != 0;
  std::vector<Moment> moments;
  for (auto _ : state) {
    state.PauseTiming();
    auto p = fresh_program();
    if (sizes_first) {  // the body size slider dragged across its range
      for (float size = 11; size <= 26; size += 1) {
        p->app.settings.font_size = size;
        until_complete(*p, Clock::now());
      }
      p->app.settings.font_size = 16;
      until_complete(*p, Clock::now());
    }
    state.ResumeTiming();
    const auto since = Clock::now();
    p->app.settings.language = ondrel::Language::Chinese;
    moments.push_back(until_complete(*p, since));
    state.SetIterationTime(moments.back().ms / 1000.0);
  }
  count(state, moments);
}
BENCHMARK(BM_FirstSwitchToChinese)->ArgName("after_sizes")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FirstEmoji(benchmark::State& state) {
  std::vector<Moment> moments;
  for (auto _ : state) {
    state.PauseTiming();
    auto p = fresh_program();
    p->app.settings_open = false;
    for (int i = 0; i < 3; ++i) p->frame();
    state.ResumeTiming();
    const auto since = Clock::now();
    splice_document(p->app, p->app.document.size(), 0, "Crab \xF0\x9F\xA6\x80 and smile \xF0\x9F\x98\x80\n");
    moments.push_back(until_complete(*p, since));
    state.SetIterationTime(moments.back().ms / 1000.0);
  }
  count(state, moments);
}
BENCHMARK(BM_FirstEmoji)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// 200 Chinese characters new to the atlas, one at a time as typed; the time
// is per character, the counters those of the slowest.
void BM_Type200NewChineseCharacters(benchmark::State& state) {
  std::vector<Moment> moments;
  for (auto _ : state) {
    state.PauseTiming();
    auto p = fresh_program();
    const std::vector<char32_t> chars = han(4000);
    p->app.settings_open = false;
    for (int i = 0; i < 3; ++i) p->frame();
    state.ResumeTiming();
    for (int i = 0; i < 200; ++i) {
      const auto since = Clock::now();
      splice_document(p->app, p->app.document.size(), 0,
                      ondrel::utf8::encode(chars[static_cast<std::size_t>(i) * 19 % chars.size()]));
      moments.push_back(until_complete(*p, since));
    }
    double total = 0;
    for (std::size_t i = moments.size() - 200; i < moments.size(); ++i) total += moments[i].ms;
    state.SetIterationTime(total / 200.0 / 1000.0);
  }
  count(state, moments);
  std::vector<double> ms;
  for (const Moment& m : moments) ms.push_back(m.ms);
  std::sort(ms.begin(), ms.end());
  state.counters["max_ms"] = ms.back();
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}
BENCHMARK(BM_Type200NewChineseCharacters)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
