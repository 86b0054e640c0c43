#pragma once
// The documents below a folder as the file panel's tree: every sub-folder that
// holds documents and every file ending in .md, .markdown or .txt (any case),
// leaving out names that start with a dot; folders first, then by the names'
// Unicode lower-case forms.
#include <filesystem>
#include <vector>

#include "model/app.hpp"

namespace ondrel {

// Never fails: what cannot be read is left out. Symbolic links are followed;
// a folder whose resolved path is already on the way down is skipped, so a
// link back to an ancestor does not recurse forever.
std::vector<FileNode> scan_folder(const std::filesystem::path& folder);

std::vector<FileNode> clone_file_nodes(const std::vector<FileNode>& nodes);

}  // namespace ondrel
