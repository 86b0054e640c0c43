#include "theme/cjk_fonts.hpp"

#include <filesystem>
#include <system_error>

namespace ondrel {

const std::array<CjkFontOption, 8> cjk_font_options{{
    {"harmonyos-sans-sc", "HarmonyOS Sans SC", "HarmonyOS Sans SC",
     "/usr/share/fonts/truetype/harmonyos-sans/HarmonyOS_Sans_SC.ttf"},
    {"system", "System default (auto)", "系统默认（自动）", ""},
    {"microsoft-yahei", "Microsoft YaHei", "微软雅黑", "C:/Windows/Fonts/msyh.ttc"},
    {"simsun", "SimSun", "宋体", "C:/Windows/Fonts/simsun.ttc"},
    {"simhei", "SimHei", "黑体", "C:/Windows/Fonts/simhei.ttf"},
    {"kaiti", "KaiTi", "楷体", "C:/Windows/Fonts/simkai.ttf"},
    {"pingfang", "PingFang SC", "苹方", "/System/Library/Fonts/PingFang.ttc"},
    {"noto-sans-sc", "Noto Sans SC", "Noto Sans SC", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
}};

namespace {

// Existing means only that the path's metadata can be read: a folder counts.
// A row's path that is not absolute here belongs to another system ("C:/..."
// on Linux) and is absent: never looked up below the working folder.
bool path_exists(std::string_view path) {
  const std::filesystem::path p(path);
  if (!p.is_absolute()) return false;
  std::error_code ec;
  const auto status = std::filesystem::status(p, ec);
  return !ec && std::filesystem::exists(status);
}

}  // namespace

std::optional<std::string_view> detect_cjk_font(CjkFontTable table) {
  for (const CjkFontOption& row : table) {
    if (!row.path.empty() && path_exists(row.path)) return row.path;
  }
  return std::nullopt;
}

std::optional<CjkFontOption> find_cjk_option(std::string_view id, CjkFontTable table) {
  for (const CjkFontOption& row : table) {
    if (row.id == id) return row;
  }
  return std::nullopt;
}

std::optional<std::string_view> cjk_font_for_choice(std::string_view font_family, CjkFontTable table) {
  if (const auto row = find_cjk_option(font_family, table); row && !row->path.empty() && path_exists(row->path)) {
    return row->path;
  }
  return detect_cjk_font(table);
}

}  // namespace ondrel
