/*
 * Maps each Icon to a record holding its drawing's name and its URI. icon_svg finds the built-in
 * SVG bytes by file name. register_icons hands those bytes to the picture registry under each URI.
 * icon and paint_icon then draw by URI, with the palette tint converted to the straight alpha the
 * renderer blends.
 */
#include "widgets/icons.hpp"

#include <string>

#include "assets/assets.hpp"
#include "ui/picture_widget.hpp"
#include "ui/pictures.hpp"
#include "widgets/color.hpp"

namespace ondrel {

// icon_record indexes this array by the enum's value, so the entries must stay in enum order, one
// per Icon, kIconCount in all; an entry out of place silently shows the wrong drawing.
const std::array<IconRecord, kIconCount> icon_table{{
    {Icon::AlignLeft, "align-left", "bytes://ondrel-icon-align-left.svg"},
    {Icon::Bold, "bold", "bytes://ondrel-icon-bold.svg"},
    {Icon::Check, "check", "bytes://ondrel-icon-check.svg"},
    {Icon::ChevronDown, "chevron-down", "bytes://ondrel-icon-chevron-down.svg"},
    {Icon::ChevronRight, "chevron-right", "bytes://ondrel-icon-chevron-right.svg"},
    {Icon::ChevronUp, "chevron-up", "bytes://ondrel-icon-chevron-up.svg"},
    {Icon::CircleAlert, "circle-alert", "bytes://ondrel-icon-circle-alert.svg"},
    {Icon::CircleCheck, "circle-check", "bytes://ondrel-icon-circle-check.svg"},
    {Icon::Clock, "clock", "bytes://ondrel-icon-clock.svg"},
    {Icon::Code, "code", "bytes://ondrel-icon-code.svg"},
    {Icon::Columns2, "columns-2", "bytes://ondrel-icon-columns-2.svg"},
    {Icon::Copy, "copy", "bytes://ondrel-icon-copy.svg"},
    {Icon::Expand, "expand", "bytes://ondrel-icon-expand.svg"},
    {Icon::ExternalLink, "external-link", "bytes://ondrel-icon-external-link.svg"},
    {Icon::Eye, "eye", "bytes://ondrel-icon-eye.svg"},
    {Icon::EyeOff, "eye-off", "bytes://ondrel-icon-eye-off.svg"},
    {Icon::FileDown, "file-down", "bytes://ondrel-icon-file-down.svg"},
    {Icon::FilePlus, "file-plus", "bytes://ondrel-icon-file-plus.svg"},
    {Icon::FileText, "file-text", "bytes://ondrel-icon-file-text.svg"},
    {Icon::FolderOpen, "folder-open", "bytes://ondrel-icon-folder-open.svg"},
    {Icon::Heading1, "heading-1", "bytes://ondrel-icon-heading-1.svg"},
    {Icon::Heading2, "heading-2", "bytes://ondrel-icon-heading-2.svg"},
    {Icon::Heading3, "heading-3", "bytes://ondrel-icon-heading-3.svg"},
    {Icon::House, "house", "bytes://ondrel-icon-house.svg"},
    {Icon::Image, "image", "bytes://ondrel-icon-image.svg"},
    {Icon::Info, "info", "bytes://ondrel-icon-info.svg"},
    {Icon::Italic, "italic", "bytes://ondrel-icon-italic.svg"},
    {Icon::KeyRound, "key-round", "bytes://ondrel-icon-key-round.svg"},
    {Icon::Library, "library", "bytes://ondrel-icon-library.svg"},
    {Icon::Link, "link", "bytes://ondrel-icon-link.svg"},
    {Icon::List, "list", "bytes://ondrel-icon-list.svg"},
    {Icon::ListMusic, "list-music", "bytes://ondrel-icon-list-music.svg"},
    {Icon::ListOrdered, "list-ordered", "bytes://ondrel-icon-list-ordered.svg"},
    {Icon::Maximize2, "maximize-2", "bytes://ondrel-icon-maximize-2.svg"},
    {Icon::Minimize2, "minimize-2", "bytes://ondrel-icon-minimize-2.svg"},
    {Icon::Minus, "minus", "bytes://ondrel-icon-minus.svg"},
    {Icon::Monitor, "monitor", "bytes://ondrel-icon-monitor.svg"},
    {Icon::Moon, "moon", "bytes://ondrel-icon-moon.svg"},
    {Icon::PanelLeft, "panel-left", "bytes://ondrel-icon-panel-left.svg"},
    {Icon::PanelRight, "panel-right", "bytes://ondrel-icon-panel-right.svg"},
    {Icon::Pencil, "pencil", "bytes://ondrel-icon-pencil.svg"},
    {Icon::Plus, "plus", "bytes://ondrel-icon-plus.svg"},
    {Icon::Quote, "quote", "bytes://ondrel-icon-quote.svg"},
    {Icon::RotateCw, "rotate-cw", "bytes://ondrel-icon-rotate-cw.svg"},
    {Icon::RefreshCw, "refresh-cw", "bytes://ondrel-icon-refresh-cw.svg"},
    {Icon::Save, "save", "bytes://ondrel-icon-save.svg"},
    {Icon::Search, "search", "bytes://ondrel-icon-search.svg"},
    {Icon::SeparatorHorizontal, "separator-horizontal", "bytes://ondrel-icon-separator-horizontal.svg"},
    {Icon::SettingsIcon, "settings", "bytes://ondrel-icon-settings.svg"},
    {Icon::ShieldCheck, "shield-check", "bytes://ondrel-icon-shield-check.svg"},
    {Icon::SquarePen, "square-pen", "bytes://ondrel-icon-square-pen.svg"},
    {Icon::Strikethrough, "strikethrough", "bytes://ondrel-icon-strikethrough.svg"},
    {Icon::Sun, "sun", "bytes://ondrel-icon-sun.svg"},
    {Icon::Table, "table", "bytes://ondrel-icon-table.svg"},
    {Icon::Trash2, "trash-2", "bytes://ondrel-icon-trash-2.svg"},
    {Icon::Type, "type", "bytes://ondrel-icon-type.svg"},
    {Icon::RotateCcw, "rotate-ccw", "bytes://ondrel-icon-rotate-ccw.svg"},
    {Icon::X, "x", "bytes://ondrel-icon-x.svg"},
}};

// An id past the table, such as an Icon cast from 200, gives the record of X rather than reading
// beyond the array.
const IconRecord& icon_record(Icon kind) {
  const auto id = static_cast<std::size_t>(kind);
  return icon_table[id < kIconCount ? id : static_cast<std::size_t>(Icon::X)];
}

// The asset is found by the name with ".svg" added, for example "align-left.svg", not by the URI;
// a name with no asset gives an empty span.
std::span<const unsigned char> icon_svg(Icon kind) {
  const std::string file = std::string(icon_record(kind).name) + ".svg";
  return assets::find(file).value_or(std::span<const unsigned char>{});
}

// Icons whose SVG is empty are skipped, so their URI stays unregistered.
void register_icons(ui::Context& ctx) {
  for (const IconRecord& record : icon_table) {
    const auto svg = icon_svg(record.icon);
    if (!svg.empty()) ctx.pictures().register_bytes(std::string(record.uri), svg);
  }
}

// The tint goes through to_imgui, which turns the palette's premultiplied colour into straight
// alpha; a fully transparent tint becomes 0.
ui::Response icon(ui::Context& ctx, Icon kind, Color32 tint, float size) {
  return ui::picture(ctx, icon_record(kind).uri, ImVec2(size, size), to_imgui(tint));
}

// Draws by the same URI into the given rectangle and list, without taking layout space.
void paint_icon(ui::Context& ctx, ImDrawList* list, Icon kind, const ImRect& rect, Color32 tint) {
  ui::paint_picture(ctx, list, icon_record(kind).uri, rect, to_imgui(tint));
}

}  // namespace ondrel
