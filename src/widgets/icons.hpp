#pragma once
// The 58 built-in icons: Lucide drawings kept as SVG text in the program,
// every colour white, so the tint they are drawn with becomes their colour.
// Each is registered with the toolkit under bytes://ondrel-icon-<name>.svg.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/app.hpp"
#include "ui/context.hpp"
#include "ui/response.hpp"

namespace ondrel {

enum class Icon : std::uint8_t {
  AlignLeft,
  Bold,
  Check,
  ChevronDown,
  ChevronRight,
  ChevronUp,
  CircleAlert,
  CircleCheck,
  Clock,
  Code,
  Columns2,
  Copy,
  Expand,
  ExternalLink,
  Eye,
  EyeOff,
  FileDown,
  FilePlus,
  FileText,
  FolderOpen,
  Heading1,
  Heading2,
  Heading3,
  House,
  Image,
  Info,
  Italic,
  KeyRound,
  Library,
  Link,
  List,
  ListMusic,
  ListOrdered,
  Maximize2,
  Minimize2,
  Minus,
  Monitor,
  Moon,
  PanelLeft,
  PanelRight,
  Pencil,
  Plus,
  Quote,
  RotateCw,
  RefreshCw,
  Save,
  Search,
  SeparatorHorizontal,
  SettingsIcon,
  ShieldCheck,
  SquarePen,
  Strikethrough,
  Sun,
  Table,
  Trash2,
  Type,
  RotateCcw,
  X,
};

inline constexpr std::size_t kIconCount = 58;

struct IconRecord {
  Icon icon;               // equal to its place in the table
  std::string_view name;   // the drawing's name in the icon set, and its file name
  std::string_view uri;
};

extern const std::array<IconRecord, kIconCount> icon_table;

// The record of `kind`; an id outside the table gives the X icon.
const IconRecord& icon_record(Icon kind);
// The icon's SVG text (constant data), empty if it was not built in.
std::span<const unsigned char> icon_svg(Icon kind);

// Registers every icon's SVG text under its URI, in table order; a URI
// already registered keeps its bytes. Once, before the first frame.
void register_icons(ui::Context& ctx);

// The icon as a picture of exactly size × size points, tinted.
ui::Response icon(ui::Context& ctx, Icon kind, Color32 tint, float size);
// The same painted into a rectangle the caller took.
void paint_icon(ui::Context& ctx, ImDrawList* list, Icon kind, const ImRect& rect, Color32 tint);

}  // namespace ondrel
