#pragma once
// The real table of Chinese fonts with every path moved into a folder of
// the test's own: <folder>/<id><extension>.
#include <string>
#include <vector>

#include "theme/cjk_fonts.hpp"
#include "support/temp_dir.hpp"

namespace ondrel::test {

class CjkTableInFolder {
 public:
  CjkTableInFolder(const TempDir& dir, const std::string& extension) {
    for (const CjkFontOption& row : cjk_font_options) {
      paths_.push_back(row.path.empty() ? std::string() : (dir.path() / (std::string(row.id) + extension)).string());
    }
    for (std::size_t i = 0; i < cjk_font_options.size(); ++i) {
      CjkFontOption row = cjk_font_options[i];
      row.path = paths_[i];
      rows_.push_back(row);
    }
  }
  CjkTableInFolder(const CjkTableInFolder&) = delete;  // the rows point into `paths_`

  CjkFontTable table() const { return rows_; }
  const std::string& path_of(std::string_view id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].id == id) return paths_[i];
    }
    return paths_.front();
  }

 private:
  std::vector<std::string> paths_;
  std::vector<CjkFontOption> rows_;
};

}  // namespace ondrel::test
