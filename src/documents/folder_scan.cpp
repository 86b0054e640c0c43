#include "documents/folder_scan.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <stop_token>
#include <system_error>
#include <unordered_set>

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

// What one scan has seen: every folder it went into, by resolved path, and
// how many entries it went past, kept or not.
struct Scan {
  std::unordered_set<std::string> visited;
  std::size_t entries = 0;
  std::size_t max_entries = 0;
  std::stop_token stop;
  bool done() const { return entries >= max_entries || stop.stop_requested(); }
  // The folder's resolved path, unless the scan has been there already or it
  // cannot be resolved at all (then it cannot be shown to be new).
  std::optional<fs::path> first_visit(const fs::path& folder) {
    std::error_code ec;
    fs::path resolved = fs::canonical(folder, ec);
    if (ec) return std::nullopt;
    return first_visit_resolved(std::move(resolved));
  }
  std::optional<fs::path> first_visit_resolved(fs::path resolved) {
    if (!visited.insert(resolved.native()).second) return std::nullopt;
    return resolved;
  }
};

// The documents and real sub-folders of a folder, `resolved` its path with
// every link resolved. A link to a folder is left as an entry without
// children, to be gone into once every real folder is known: the folders
// themselves come before the links to them.
std::vector<FileNode> scan(const fs::path& folder, const fs::path& resolved, Scan& seen) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  std::vector<Entry> entries;
  for (; it != fs::directory_iterator() && !seen.done(); it.increment(ec)) {
    if (ec) break;
    // Whatever the folder holds counts, so empty folders and other files
    // cannot make a scan endless either.
    ++seen.entries;
    const fs::directory_entry& entry = *it;
    std::string name = display_name(entry.path());
    if (name.empty() || name.front() == '.') continue;
    std::error_code kind_error;
    if (entry.is_directory(kind_error)) {  // follows links
      std::vector<FileNode> children;
      if (!entry.is_symlink(kind_error)) {
        // Below a resolved folder a real one needs no resolving of its own.
        if (auto inside = seen.first_visit_resolved(resolved / entry.path().filename())) {
          children = scan(entry.path(), *inside, seen);
        }
        if (children.empty()) continue;
      }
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

// The links to folders below `nodes`, in the tree's order.
void find_links(std::vector<FileNode>& nodes, std::deque<FileNode*>& links) {
  for (FileNode& node : nodes) {
    if (!node.is_dir) continue;
    if (node.children.empty()) {
      links.push_back(&node);
    } else {
      find_links(node.children, links);
    }
  }
}

// Drops the folders left without documents (links to folders seen already).
void drop_empty_folders(std::vector<FileNode>& nodes) {
  for (FileNode& node : nodes) {
    if (node.is_dir) drop_empty_folders(node.children);
  }
  std::erase_if(nodes, [](const FileNode& node) { return node.is_dir && node.children.empty(); });
}

}  // namespace

std::vector<FileNode> scan_folder(const fs::path& folder, std::size_t max_entries, std::stop_token stop) {
  Scan seen;
  seen.max_entries = max_entries;
  seen.stop = std::move(stop);
  const fs::path resolved = seen.first_visit(folder).value_or(folder);
  std::vector<FileNode> tree = scan(folder, resolved, seen);
  // Links nearer the top first. Filling a link's entry moves no other entry,
  // so the pointers stay good.
  std::deque<FileNode*> links;
  find_links(tree, links);
  for (; !links.empty() && !seen.done(); links.pop_front()) {
    FileNode& link = *links.front();
    const std::optional<fs::path> target = seen.first_visit(link.path);
    if (!target) continue;
    link.children = scan(link.path, *target, seen);
    find_links(link.children, links);
  }
  drop_empty_folders(tree);
  return tree;
}

void add_to_listing(std::vector<FileNode>& nodes, const fs::path& file) {
  std::string name = display_name(file);
  if (name.empty() || name.front() == '.' || !is_document_name(name)) return;
  std::string key = sort_key(name);
  const auto files = std::partition_point(nodes.begin(), nodes.end(), [](const FileNode& n) { return n.is_dir; });
  const auto last = std::upper_bound(files, nodes.end(), key,
                                     [](const std::string& k, const FileNode& n) { return k < sort_key(n.name); });
  const auto first =
      std::lower_bound(files, last, key, [](const FileNode& n, const std::string& k) { return sort_key(n.name) < k; });
  if (std::any_of(first, last, [&](const FileNode& n) { return n.path == file; })) return;
  nodes.insert(last, FileNode{std::move(name), file, {}, false});
}

}  // namespace ondrel
