#include "documents/folder_scan.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <system_error>

#include "text/utf8.hpp"
#include "documents/display_name.hpp"

namespace ondrel {

namespace fs = std::filesystem;

namespace {

bool is_document_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
  const std::string_view extension = name.substr(dot + 1);
  constexpr std::array<std::string_view, 3> kExtensions = {"md", "markdown", "txt"};
  return std::any_of(kExtensions.begin(), kExtensions.end(),
                     [&](std::string_view known) { return utf8::equals_ascii_folded(extension, known); });
}

// Full lower-case mapping (final sigma and dotted capital I included), so the
// order does not depend on the letter case a name was typed in.
std::string sort_key(const std::string& name) {
  gchar* lower = g_utf8_strdown(name.data(), static_cast<gssize>(name.size()));
  std::string key = lower != nullptr ? lower : name;
  g_free(lower);
  return key;
}

struct Entry {
  FileNode node;
  std::string key;
};

void sort_entries(std::vector<Entry>& entries) {
  // Stable: names with equal lower-case forms keep the listing's order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.node.is_dir != b.node.is_dir) return a.node.is_dir;
    return a.key < b.key;  // std::string compares bytes as unsigned: UTF-8 order
  });
}

std::vector<FileNode> scan(const fs::path& folder, std::vector<fs::path>& way_down);

// The folder's documents, or nothing when it is a link back up the way down
// or cannot be resolved at all (then it cannot be shown to be no cycle).
std::vector<FileNode> scan_sub_folder(const fs::path& folder, std::vector<fs::path>& way_down) {
  std::error_code ec;
  fs::path resolved = fs::canonical(folder, ec);
  if (ec || std::find(way_down.begin(), way_down.end(), resolved) != way_down.end()) return {};
  way_down.push_back(std::move(resolved));
  std::vector<FileNode> children = scan(folder, way_down);
  way_down.pop_back();
  return children;
}

std::vector<FileNode> scan(const fs::path& folder, std::vector<fs::path>& way_down) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  std::vector<Entry> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& entry = *it;
    std::string name = display_name(entry.path());
    if (name.empty() || name.front() == '.') continue;
    std::error_code kind_error;
    if (entry.is_directory(kind_error)) {  // follows links
      std::vector<FileNode> children = scan_sub_folder(entry.path(), way_down);
      if (children.empty()) continue;
      std::string key = sort_key(name);
      entries.push_back(Entry{FileNode{std::move(name), entry.path(), std::move(children), true}, std::move(key)});
    } else if (is_document_name(name)) {
      std::string key = sort_key(name);
      entries.push_back(Entry{FileNode{std::move(name), entry.path(), {}, false}, std::move(key)});
    }
  }
  sort_entries(entries);
  std::vector<FileNode> nodes;
  nodes.reserve(entries.size());
  for (Entry& entry : entries) nodes.push_back(std::move(entry.node));
  return nodes;
}

}  // namespace

std::vector<FileNode> scan_folder(const fs::path& folder) {
  std::vector<fs::path> way_down;
  std::error_code ec;
  fs::path resolved = fs::canonical(folder, ec);
  if (!ec) way_down.push_back(std::move(resolved));
  return scan(folder, way_down);
}

std::vector<FileNode> clone_file_nodes(const std::vector<FileNode>& nodes) {
  return nodes;  // FileNode holds only values: a copy is deep
}

}  // namespace ondrel
