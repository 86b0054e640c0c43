#include "panels/file_panel.hpp"

#include <algorithm>
#include <utility>

#include "platform/platform.hpp"
#include "ui/layout.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "labels/labels.hpp"
#include "documents/display_name.hpp"
#include "documents/document_commands.hpp"
#include "widgets/color.hpp"
#include "widgets/icons.hpp"
#include "widgets/program_fonts.hpp"
#include "widgets/widgets.hpp"

namespace ondrel {

namespace {

namespace fs = std::filesystem;

constexpr float kIndent = 14;
constexpr float kFolderRowHeight = 30;
constexpr float kFileRowHeight = 32;
constexpr float kRowRounding = 6;
const ui::FontSpec kTitleFont{kHarmonyBold, 14.5f};
constexpr float kRefreshSize = 15, kChooseSize = 16;  // of the header's icons
const ui::FontSpec kFolderFont{kHarmonyMedium, 13};
const ui::FontSpec kFileFont{ui::kProportional, 13.5f};
const ui::FontSpec kCurrentFileFont{kHarmonySemibold, 13.5f};

// Keyed by the path, so a row keeps its id when a folder above it opens
// between the press and the release.
ImGuiID row_id(const fs::path& path) {
  const fs::path::string_type& native = path.native();
  const char* bytes = reinterpret_cast<const char*>(native.data());
  return ImGui::GetID(bytes, bytes + native.size() * sizeof(fs::path::value_type));
}

ui::Response tree_row(ui::Context& ctx, const fs::path& path, float height) {
  const ImRect rect = ui::allocate(ctx, {ui::available(ctx).x, height});
  return ui::sense_click(ctx, rect, row_id(path));
}

void paint_row(ui::Context& ctx, const ui::Response& row, int depth, Color32 fill, Icon kind, float icon_x,
               float text_x, std::string_view name, const ui::FontSpec& font, Color32 color) {
  ImDrawList* list = ImGui::GetWindowDrawList();
  if (fill.a != 0) list->AddRectFilled(row.rect.Min, row.rect.Max, to_imgui(fill), kRowRounding);
  const float x0 = row.rect.Min.x + kIndent * static_cast<float>(depth);
  const float cy = row.rect.GetCenter().y;
  paint_icon(ctx, list, kind, ui::centred_square({x0 + icon_x, cy}, 15), color);
  ui::paint_text(ctx, list, {x0 + text_x, cy - font.size * 0.5f}, name, font, to_imgui(color));
}

// The rows of a tree, top down in the current region. Only the rows inside
// the clip area are laid out and drawn; those above and below it only take
// their room, so a folder of any length costs a frame no more than a screen.
class TreeRows {
 public:
  TreeRows(ui::Context& ctx, const Palette& palette, std::set<fs::path>& expanded,
           const std::optional<fs::path>& current, std::optional<fs::path>& clicked)
      : ctx_(ctx),
        palette_(palette),
        expanded_(expanded),
        current_(current),
        clicked_(clicked),
        clip_(ImGui::GetCurrentWindow()->ClipRect),
        y_(ui::current_region(ctx)->cursor.y) {}
  TreeRows(const TreeRows&) = delete;
  TreeRows& operator=(const TreeRows&) = delete;
  ~TreeRows() { take_skipped(); }

  void rows(const std::vector<FileNode>& nodes, int depth) {
    for (const FileNode& node : nodes) {
      if (node.is_dir) {
        folder_row(node, depth);
      } else if (shown(kFileRowHeight)) {
        file_row(node, depth);
      }
    }
  }

 private:
  // Whether the next row, `height` high, can be seen; else it only takes its room.
  bool shown(float height) {
    const float top = y_;
    y_ += height;
    if (y_ <= clip_.Min.y || top >= clip_.Max.y) {
      skipped_ += height;
      return false;
    }
    take_skipped();
    return true;
  }
  void take_skipped() {
    if (skipped_ > 0) ui::add_space(ctx_, skipped_);
    skipped_ = 0;
  }

  void folder_row(const FileNode& node, int depth) {
    const bool open = expanded_.contains(node.path);
    if (shown(kFolderRowHeight)) {
      const ui::Response row = tree_row(ctx_, node.path, kFolderRowHeight);
      if (row.visible) {
        const Color32 color = row.hovered ? palette_.text : palette_.text_secondary;
        const Color32 fill = row.hovered ? palette_.hover : Color32{};
        paint_row(ctx_, row, depth, fill, Icon::FolderOpen, 24, 39, node.name, kFolderFont, color);
        const float x0 = row.rect.Min.x + kIndent * static_cast<float>(depth);
        paint_icon(ctx_, ImGui::GetWindowDrawList(), open ? Icon::ChevronDown : Icon::ChevronRight,
                   ui::centred_square({x0 + 9, row.rect.GetCenter().y}, 14), color);
      }
      if (row.clicked) {
        if (open) {
          expanded_.erase(node.path);
        } else {
          expanded_.insert(node.path);
        }
      }
    }
    // Drawn as the row was before the click: the change shows from the next frame.
    if (open) rows(node.children, depth + 1);
  }

  void file_row(const FileNode& node, int depth) {
    const bool is_current = current_ && *current_ == node.path;
    const ui::Response row = tree_row(ctx_, node.path, kFileRowHeight);
    if (row.visible) {
      const Color32 fill = is_current ? palette_.active : row.hovered ? palette_.hover : Color32{};
      const Color32 color = is_current || row.hovered ? palette_.text : palette_.text_secondary;
      paint_row(ctx_, row, depth, fill, Icon::FileText, 24, 41, node.name, is_current ? kCurrentFileFont : kFileFont,
                color);
    }
    if (row.clicked) clicked_ = node.path;
  }

  ui::Context& ctx_;
  const Palette& palette_;
  std::set<fs::path>& expanded_;
  const std::optional<fs::path>& current_;
  std::optional<fs::path>& clicked_;
  ImRect clip_;
  float y_;            // top of the next row
  float skipped_ = 0;  // room of the rows passed over and not yet taken
};

}  // namespace

void file_tree_body(ui::Context& ctx, App& app) {
  const std::optional<fs::path> current = app.current_file;
  std::optional<fs::path> clicked;
  ui::RegionOptions column;
  column.flow = ui::Flow::TopDown;
  column.center_cross = false;
  column.spacing = {-1, 0};  // rows stand directly under each other
  ui::begin_region(ctx, column);
  TreeRows(ctx, app.palette, app.expanded_folders, current, clicked).rows(app.file_tree, 0);
  ui::end_region(ctx);
  // Only once the rows are drawn: opening a file may replace the tree.
  if (clicked) {
    const std::uint64_t revision = app.document.revision();
    open_file(app, *clicked);
    // Opened at once (not failed, not waiting for the unsaved-changes modal):
    // the user clicked to write in it.
    if (app.document.revision() != revision) app.editor_takes_keyboard = true;
  }
}

void file_panel_header(ui::Context& ctx, App& app) {
  const Palette& palette = app.palette;
  const Labels& labels = labels_for(app.settings.language);
  ui::add_space(ctx, 4);
  icon(ctx, Icon::Library, palette.text_secondary, 19);
  ui::add_space(ctx, 4);
  // In a narrow panel the title is cut before the buttons, never drawn under them.
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  const float buttons = icon_button_side(kRefreshSize) + gap + icon_button_side(kChooseSize) + gap;
  ui::begin_region(ctx, {ui::Flow::LeftToRight, false, true, std::max(0.0f, ui::available(ctx).x - buttons), -1});
  styled_label(ctx, labels[label::kFiles], kTitleFont, palette.text);
  ui::end_region(ctx);

  ui::begin_right_to_left(ctx);
  if (icon_button(ctx, Icon::RefreshCw, kRefreshSize, palette.text_secondary, palette.text, labels[label::kRefresh]).clicked &&
      app.folder) {
    ++app.file_tree_wanted;  // the tree shown stays until the new one is there
  }
  if (icon_button(ctx, Icon::FolderOpen, kChooseSize, palette.text_secondary, palette.text, labels[label::kChooseFolder])
          .clicked) {
    const platform::DialogAnswer answer = platform::choose_folder_dialog();
    if (!answer) {
      app.status = StatusMessage{StatusMessage::OpenFailed, answer.error().text};
    } else if (const std::optional<fs::path>& chosen = answer.value()) {
      app.folder = *chosen;
      app.dropped_file_trees.push_back(std::exchange(app.file_tree, {}));
      ++app.file_tree_wanted;
      app.expanded_folders.clear();
      app.status = StatusMessage{StatusMessage::LoadedFolder, shown_path(*chosen)};
    }
  }
  ui::end_region(ctx);
}

void file_panel(ui::Context& ctx, App& app) {
  const Palette& palette = app.palette;
  const Labels& labels = labels_for(app.settings.language);
  ui::begin_row(ctx);
  file_panel_header(ctx, app);
  ui::end_region(ctx);
  ui::add_space(ctx, 8);

  if (!app.folder) {
    empty_state(ctx, palette, Icon::FolderOpen, labels[label::kNoFolderOpen], labels[label::kNoFolderHint]);
  } else if (app.file_tree.empty() && app.file_tree_listed != app.file_tree_wanted) {
    empty_state(ctx, palette, Icon::FolderOpen, labels[label::kReadingFolder], {});
  } else if (app.file_tree.empty()) {
    empty_state(ctx, palette, Icon::FileText, labels[label::kNoDocuments], labels[label::kNoDocumentsHint]);
  } else {
    ui::begin_scroll_area(ctx, "file_tree", {-1, to_imgui(palette.surface)});
    file_tree_body(ctx, app);
    ui::end_scroll_area(ctx);
  }
}

}  // namespace ondrel
