/*
 * Tests picture_base_folder, which chooses the folder that relative picture paths resolve against,
 * and picture_uri, which turns a picture's source text and that folder into a URI.
 */
#include "documents/picture_source.hpp"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// The open file's folder wins over the tree's folder; with neither, there is no base.
TEST(PictureSource, BaseFolderPrefersTheOpenFile) {
  EXPECT_EQ(picture_base_folder(fs::path("/docs/a.md"), fs::path("/tree")), fs::path("/docs"));
  EXPECT_EQ(picture_base_folder(std::nullopt, fs::path("/tree")), fs::path("/tree"));
  EXPECT_EQ(picture_base_folder(std::nullopt, std::nullopt), std::nullopt);
}

TEST(PictureSource, UriForEachKindOfSource) {
  struct Case {
    const char* source;
    std::optional<fs::path> base;
    const char* uri;
  };
  // Surrounding white space is trimmed, a relative path with no base resolves under the root, and
  // a Windows drive path gets forward slashes. Lower-case http, https, data, bytes and file
  // sources pass through unchanged, and percent escapes are not decoded.
  const Case cases[] = {
      {"img/a.png", fs::path("/docs"), "file:///docs/img/a.png"},
      {"  img/a.png \t", fs::path("/docs"), "file:///docs/img/a.png"},
      {"img/a.png", std::nullopt, "file:///img/a.png"},
      {"/abs/a b.png", fs::path("/docs"), "file:///abs/a b.png"},
      {"C:\\pics\\a.png", std::nullopt, "file:///C:/pics/a.png"},
      {"https://example.com/a.png", fs::path("/docs"), "https://example.com/a.png"},
      {"http://x/a.png", std::nullopt, "http://x/a.png"},
      {"data:image/png;base64,AAAA", std::nullopt, "data:image/png;base64,AAAA"},
      {"bytes://ondrel-icon-x.svg", std::nullopt, "bytes://ondrel-icon-x.svg"},
      {"file:///etc/a.png", fs::path("/docs"), "file:///etc/a.png"},
      // A scheme in capitals is no URL: the text is a relative path.
      {"HTTPS://x/a.png", fs::path("/docs"), "file:///docs/HTTPS://x/a.png"},
      {"%20.png", fs::path("/d"), "file:///d/%20.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(picture_uri(c.source, c.base), c.uri) << c.source;
}

}  // namespace
}  // namespace ondrel
