#pragma once
// The toolkit layer's context: one per window. It owns the ImGui context and
// everything the frame needs beyond it (fonts, input, per-widget memory, the
// extra style, repaint requests, window commands). The shell drives it in a
// real window; tests drive it headless with `begin_frame`/`end_frame`.
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "ui/font_manager.hpp"
#include "ui/input.hpp"
#include "ui/memory.hpp"
#include "ui/textures.hpp"
#include "ui/toolkit_style.hpp"

namespace ui {

struct LayoutFrame;
struct FlowRecord;
class Pictures;

class Context {
 public:
  // A context without a window: display size and textures are the caller's.
  explicit Context(ImVec2 display_size = {1180, 780});
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // --- frames ---
  // Rebuilds the font atlas when the last frame asked for something new,
  // then starts the toolkit's frame with the body font pushed.
  void begin_frame(float delta_seconds);
  // Ends the toolkit's frame (ImGui::Render) and clears this frame's input.
  void end_frame();
  double time() const { return time_; }
  int frame_count() const { return frame_count_; }

  ImGuiIO& io();
  FrameInput& input() { return input_; }
  FontManager& fonts() { return fonts_; }
  Memory& memory() { return memory_; }
  StyleExtras& style() { return style_; }
  const StyleExtras& style() const { return style_; }
  TextureStore& textures() { return *textures_; }
  // Gives the pictures' textures back to the old store first.
  void set_textures(TextureStore* textures);  // nullptr: back to headless
  Pictures& pictures() { return *pictures_; }
  // A frame that drew text the atlas lacked (a glyph, a size) is not
  // complete: the shell draws it again, after the atlas gained what was
  // missing, instead of showing it.
  bool frame_complete() const { return !fonts_.needs_rebuild(); }
  // Called after the font atlas was rebuilt, so a renderer can upload it.
  void set_atlas_uploader(std::function<void()> upload) { upload_atlas_ = std::move(upload); }

  // The font of that family and size in this frame (see FontManager::get).
  ImFont* font(const FontSpec& wanted);

  // --- repaint ---
  void request_repaint() { repaint_requested_ = true; }
  // For other threads: a call that asks for a frame and wakes the shell's
  // loop (see set_wake). It stays harmless after the context is gone.
  std::function<void()> repaint_from_any_thread() const;
  // How the loop is woken from another thread; pictures use it too.
  void set_wake(std::function<void()> wake);
  // Asks for a frame once `seconds` have passed, without any input.
  void request_repaint_after(double seconds);
  // Also while finished pictures wait to be turned into textures.
  bool repaint_requested() const;
  // Seconds until the earliest timed repaint, if any; due ones count as 0.
  std::optional<double> next_timed_repaint() const;
  // A frame answers the requests made before it: begin_frame takes them
  // (timed ones once due).
  void take_repaint_requests();

  // --- window commands ---
  void set_close_requested(bool requested) { close_requested_ = requested; }
  bool close_requested() const { return close_requested_; }
  void cancel_close() { close_cancelled_ = true; }
  void send_close() { close_sent_ = true; }
  // Decided after each frame: whether the window goes away now.
  bool window_should_close() const;

  // --- small shared behaviours ---
  // The animated boolean of a widget: moves linearly from 0 to 1 (or back)
  // over the style's animation time and asks for frames while it moves.
  float animate_bool(ImGuiID id, bool value);
  void set_hand_cursor() { ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); }
  // An id for a widget that is given none: the current window's id stack
  // and the widget's place in this frame's order of calls.
  ImGuiID next_auto_id() { return ImGui::GetCurrentWindow()->GetID(++auto_ids_); }

  // State a widget keeps between frames under its id (a text editor's cursor
  // and undo history, say). Dropped only with the context.
  template <class T>
  T& widget_state(ImGuiID id) {
    std::shared_ptr<void>& slot = widget_states_[{id, std::type_index(typeid(T))}];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  // How many states are kept, of all widgets and kinds.
  std::size_t widget_state_count() const { return widget_states_.size(); }

  // Layout regions opened in this frame (see layout.hpp).
  std::vector<LayoutFrame>& layout_stack() { return layout_stack_; }
  // What the panels placed so far in this frame leave of the window.
  ImRect& free_area() { return free_area_; }
  // Where flowing text notes what it placed while a kept row records it
  // (see long_text.hpp); nullptr otherwise.
  FlowRecord* flow_record() const { return flow_record_; }
  void set_flow_record(FlowRecord* record) { flow_record_ = record; }

 private:
  // The colour glyphs' texture, made in the texture store when they change.
  void upload_colour_glyphs();
  void release_colour_glyphs();

  struct Animation {
    float value = 0;
    bool target = false;
    int last_frame = -1;
  };

  ImGuiContext* imgui_ = nullptr;
  FrameInput input_;
  FontManager fonts_;
  Memory memory_;
  StyleExtras style_;
  HeadlessTextures headless_textures_;
  TextureStore* textures_ = &headless_textures_;
  std::unique_ptr<Pictures> pictures_;
  struct CrossThreadRepaint;
  std::shared_ptr<CrossThreadRepaint> cross_thread_;
  std::map<ImGuiID, Animation> animations_;
  std::map<std::pair<ImGuiID, std::type_index>, std::shared_ptr<void>> widget_states_;
  std::vector<double> timers_;  // absolute times
  std::vector<LayoutFrame> layout_stack_;
  ImRect free_area_;
  FlowRecord* flow_record_ = nullptr;
  std::function<void()> upload_atlas_;
  double time_ = 0;
  int frame_count_ = 0;
  int auto_ids_ = 0;
  bool repaint_requested_ = false;
  bool close_requested_ = false;
  bool close_cancelled_ = false;
  bool close_sent_ = false;
  bool font_pushed_ = false;
  bool colour_glyphs_stale_ = false;
};

}  // namespace ui
