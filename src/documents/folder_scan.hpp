#pragma once
// The documents below a folder as the file panel's tree: every sub-folder that
// holds documents and every file ending in .md, .markdown or .txt (any case),
// leaving out names that start with a dot; folders first, then by the names'
// Unicode lower-case forms.
#include <cstddef>
#include <filesystem>
#include <stop_token>
#include <vector>

#include "model/app.hpp"

namespace ondrel {

// More entries than any folder of documents holds; a scan that would go
// past it (a disk's worth of files) ends there.
inline constexpr std::size_t kMaxScannedEntries = 100000;

// Never fails: what cannot be read is left out. Symbolic links are followed,
// but each folder is gone into once per scan: through its own path when it
// lies below `folder`, else through the link nearest the top (a link to a
// folder seen already is left out). So a link back to an ancestor ends, and
// links that lead to the same folder again and again cannot multiply the
// tree. The scan goes past at most `max_entries` entries (of every kind, at
// every depth, shown or not), so the tree holds no more; it also ends, with
// what it has, once `stop` is asked to.
std::vector<FileNode> scan_folder(const std::filesystem::path& folder, std::size_t max_entries = kMaxScannedEntries,
                                  std::stop_token stop = {});

// Puts `file`, a file of the folder that `nodes` list, where a scan would
// have put it, unless it is there already or a scan would leave it out.
void add_to_listing(std::vector<FileNode>& nodes, const std::filesystem::path& file);

}  // namespace ondrel
