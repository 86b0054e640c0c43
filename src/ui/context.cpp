/*
 * Runs one window's toolkit context around an ImGui context. It hands texture work to a swappable
 * store and gathers repaint requests from the frame, from timers, from finished pictures and from
 * other threads. Each frame is begin_frame followed by end_frame: begin_frame rebuilds fonts,
 * uploads colour glyphs, advances the clock, takes the pending requests and resets per-frame state
 * before ImGui::NewFrame. The cross-thread state lives in a shared block, so closures given to
 * other threads stay usable after the context is gone.
 */
#include "ui/context.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "ui/layout.hpp"
#include "ui/pictures.hpp"

namespace ui {

int FrameInput::consume_ctrl_key(int key) {
  const auto before = key_presses.size();
  // Removes every press of that key held with Ctrl, whatever other modifiers, and returns how many
  // there were.
  std::erase_if(key_presses, [key](const KeyPress& p) { return p.labelled() == key && (p.mods & kModCtrl) != 0; });
  return static_cast<int>(before - key_presses.size());
}

ImTextureID HeadlessTextures::create(const std::uint8_t*, int, int) {
  ++live_;
  // Headless handles are increasing numbers cast to the handle type, and live_ counts them.
  return reinterpret_cast<ImTextureID>(next_++);
}

// Shared between the context and the closures it hands out: the flag is atomic so it can be read
// without the lock, and the mutex guards `wake`.
struct Context::CrossThreadRepaint {
  std::atomic<bool> requested{false};
  std::mutex mutex;
  std::function<void()> wake;
};

Context::Context(ImVec2 display_size)
    : pictures_(std::make_unique<Pictures>()), cross_thread_(std::make_shared<CrossThreadRepaint>()) {
  IMGUI_CHECKVERSION();
  // ImGui builds on the font manager's atlas, which lives in this object alongside it.
  imgui_ = ImGui::CreateContext(&fonts_.atlas());
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the shell keeps the toolkit's memory in its own store
  io.LogFilename = nullptr;
  io.DisplaySize = display_size;
  io.ConfigWindowsMoveFromTitleBarOnly = true;
}

Context::~Context() {
  // Pictures and colour glyphs give their textures back to the current store before ImGui goes
  // away.
  pictures_->release_textures(*textures_);
  release_colour_glyphs();
  ImGui::SetCurrentContext(imgui_);
  ImGui::DestroyContext(imgui_);
}

ImGuiIO& Context::io() {
  ImGui::SetCurrentContext(imgui_);
  return ImGui::GetIO();
}

void Context::set_textures(TextureStore* textures) {
  pictures_->release_textures(*textures_);
  release_colour_glyphs();
  // Passing nullptr returns to the built-in headless store, and the stale flag makes the next
  // frame upload colour glyphs into the new store.
  textures_ = textures != nullptr ? textures : &headless_textures_;
  colour_glyphs_stale_ = true;
}

void Context::release_colour_glyphs() {
  if (fonts_.colour_texture() != nullptr) textures_->destroy(fonts_.colour_texture());
  fonts_.set_colour_texture(nullptr);
}

void Context::upload_colour_glyphs() {
  const bool changed = fonts_.glyph_atlas().take_colour_changed();
  // The change flag is taken on every call, so a change is consumed even when staleness alone
  // triggers the upload.
  if (!changed && !colour_glyphs_stale_) return;
  colour_glyphs_stale_ = false;
  release_colour_glyphs();
  const GlyphAtlas& glyphs = fonts_.glyph_atlas();
  // With no colour pixels, no texture is made and the font's colour texture stays null.
  if (glyphs.colour_pixels().empty()) return;
  fonts_.set_colour_texture(textures_->create(reinterpret_cast<const std::uint8_t*>(glyphs.colour_pixels().data()),
                                              glyphs.colour_width(), glyphs.colour_height()));
}

ImFont* Context::font(const FontSpec& wanted) { return fonts_.get(wanted.family, wanted.size, wanted.italic); }

bool Context::repaint_requested() const {
  return repaint_requested_ || pictures_->results_waiting() || cross_thread_->requested.load();
}

std::function<void()> Context::repaint_from_any_thread() const {
  return [state = cross_thread_] {
    // The flag is set before waking, so the woken loop sees the request; the wake runs under the
    // mutex, so set_wake cannot swap it mid-call.
    state->requested.store(true);
    std::lock_guard lock(state->mutex);
    if (state->wake) state->wake();
  };
}

void Context::set_wake(std::function<void()> wake) {
  {
    std::lock_guard lock(cross_thread_->mutex);
    cross_thread_->wake = wake;
  }
  // Pictures get the same wake; the copy stored above is kept, and the argument is moved here.
  pictures_->set_wake(std::move(wake));
}

// Negative delays count as 0, so the timer becomes due at the next begin_frame.
void Context::request_repaint_after(double seconds) { timers_.push_back(time_ + std::max(0.0, seconds)); }

std::optional<double> Context::next_timed_repaint() const {
  if (timers_.empty()) return std::nullopt;
  const double due = *std::min_element(timers_.begin(), timers_.end());
  // With time_ 2.0 and timers {2.5, 3.0}, this gives 0.5; an overdue timer gives 0.
  return std::max(0.0, due - time_);
}

void Context::take_repaint_requests() {
  repaint_requested_ = false;
  cross_thread_->requested.store(false);
  // Only timers that are due are dropped; later ones keep waiting.
  std::erase_if(timers_, [this](double due) { return due <= time_; });
}

// A requested close goes through unless it was cancelled this frame, and send_close closes
// regardless.
bool Context::window_should_close() const { return (close_requested_ && !close_cancelled_) || close_sent_; }

void Context::begin_frame(float delta_seconds) {
  ImGui::SetCurrentContext(imgui_);
  // The renderer's uploader runs only when the atlas was actually rebuilt.
  if (fonts_.rebuild() && upload_atlas_) upload_atlas_();
  upload_colour_glyphs();
  ImGuiIO& io = ImGui::GetIO();
  // A zero or negative delta counts as 1/60 s, so the clock and animations still advance.
  io.DeltaTime = delta_seconds > 0 ? delta_seconds : 1.0f / 60.0f;
  time_ += io.DeltaTime;
  take_repaint_requests();
  // Pictures finished before this point become textures now.
  pictures_->collect(*textures_);  // drawn in this frame
  // Auto ids restart each frame, so a widget at the same place in the call order keeps its id.
  auto_ids_ = 0;
  close_cancelled_ = false;
  close_sent_ = false;
  layout_stack_.clear();
  free_area_ = ImRect({0, 0}, io.DisplaySize);
  ImGui::NewFrame();
  ImGui::PushFont(font(style_.text.body));
  font_pushed_ = true;
}

void Context::end_frame() {
  // Every layout region opened in the frame must be closed by now.
  IM_ASSERT(layout_stack_.empty() && "a layout region was left open");
  if (font_pushed_) ImGui::PopFont();
  font_pushed_ = false;
  ImGui::Render();
  // Input is cleared after rendering, so widgets see each event for exactly one frame.
  input_.clear();
  ++frame_count_;
  // Text asked for a face, size or glyph the atlas lacks: draw it next frame.
  if (fonts_.needs_rebuild()) request_repaint();
}

float Context::animate_bool(ImGuiID id, bool value) {
  Animation& a = animations_[id];
  const float duration = style_.animation_time;
  // On a widget's first call, the value snaps to its target without animating.
  if (a.last_frame < 0) {
    a.value = value ? 1.0f : 0.0f;  // a new widget starts at rest
  } else if (a.last_frame != frame_count_) {
    // The step follows frame time: 1/60 s over a 0.2 s animation moves about 0.083 per frame, and
    // a zero duration jumps in one step. A second call in the same frame does not move the value.
    const float step = duration > 0 ? ImGui::GetIO().DeltaTime / duration : 1.0f;
    a.value = value ? std::min(1.0f, a.value + step) : std::max(0.0f, a.value - step);
  }
  a.last_frame = frame_count_;
  a.target = value;
  // Keeps asking for frames until the value reaches the target's end.
  if (a.value != (value ? 1.0f : 0.0f)) request_repaint();
  return a.value;
}

}  // namespace ui
