/*
 * Checks scan_folder, which turns a folder into a FileNode tree. Folders come before files, names
 * are sorted by their full lower case as UTF-8 bytes, and only .md, .markdown and .txt files are
 * kept, in any case. The tests also cover folders left without documents, symlinked folders, link
 * cycles, a node bound, name cleanup, and paths that cannot be listed. shape turns a tree into a
 * one-line string so one comparison covers order and nesting.
 */
#include "documents/folder_scan.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// The tree as "name" for files and "name[children]" for folders.
std::string shape(const std::vector<FileNode>& nodes) {
  // Recurses into each folder's children inside brackets. Names are separated by single spaces.
  std::string out;
  for (const FileNode& node : nodes) {
    if (!out.empty()) out += ' ';
    out += node.name;
    if (node.is_dir) out += '[' + shape(node.children) + ']';
  }
  return out;
}

// "empty" holds only a .png and "bare" nothing, so both folders are dropped.
TEST(FolderScan, FoldersFirstThenNamesIgnoringCaseAndEmptyFoldersDropped) {
  test::TempDir dir;
  dir.write("b.md", "");
  dir.write("A.md", "");
  dir.write("notes/x.txt", "");
  dir.write("empty/picture.png", "");
  fs::create_directory(dir.path() / "bare");
  const auto tree = scan_folder(dir.path());
  EXPECT_EQ(shape(tree), "notes[x.txt] A.md b.md");
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[0].path, dir.path() / "notes");
  EXPECT_EQ(tree[0].children[0].path, dir.path() / "notes" / "x.txt");
  EXPECT_TRUE(tree[1].children.empty());
}

TEST(FolderScan, KeepsOnlyDocumentsByExtensionInAnyCase) {
  test::TempDir dir;
  // Expected output keeps only names whose last extension matches. "notes.md.bak", "Makefile",
  // "md" and "x." do not qualify, and the dot-names ".hidden.md" and ".git" are also left out.
  for (const char* name : {"README.MD", "Notes.Markdown", "log.TXT", "image.png", "notes.md.bak", "Makefile", "md",
                           "x.", ".hidden.md", "plain.txt"}) {
    dir.write(name, "");
  }
  dir.write(".git/HEAD.md", "");
  EXPECT_EQ(shape(scan_folder(dir.path())), "log.TXT Notes.Markdown plain.txt README.MD");
}

TEST(FolderScan, SortsByFullUnicodeLowerCaseAsUtf8Bytes) {
  test::TempDir dir;
  // Zeta after alpha: case does not decide. "\u00c9b" lower-cases to "\u00e9b",
  // after "\u00e9a" although its upper-case bytes sort first. U+0130 lower-cases
  // fully to "i" + U+0307, which sorts after "ib".
  for (const char* name : {"Zeta.md", "alpha.md", "\u00c9b.md", "\u00e9a.md", "\u0130a.md", "ib.md"}) dir.write(name, "");
  dir.write("notes-old/a.md", "");
  dir.write("notes/a.md", "");
  EXPECT_EQ(shape(scan_folder(dir.path())),
            "notes[a.md] notes-old[a.md] alpha.md ib.md \u0130a.md Zeta.md \u00e9a.md \u00c9b.md");
}

// The three names lower-case alike, so the expected order is whatever directory_iterator lists,
// showing the sort keeps ties in place.
TEST(FolderScan, EqualLowerCaseNamesKeepTheListingOrder) {
  test::TempDir dir;
  for (const char* name : {"a.md", "A.md", "a.MD"}) dir.write(name, "");
  std::vector<std::string> listed;
  for (const auto& entry : fs::directory_iterator(dir.path())) listed.push_back(entry.path().filename().string());
  std::vector<std::string> scanned;
  for (const FileNode& node : scan_folder(dir.path())) scanned.push_back(node.name);
  EXPECT_EQ(scanned, listed);
}

// The "loop" and "self" links lead back into folders already scanned and do not appear. The link
// to an outside folder is followed, and its children's paths go through the link's name.
TEST(FolderScan, FollowsLinksAndEndsLinkCycles) {
  test::TempDir dir;
  const fs::path root = dir.path() / "root";
  dir.write("root/doc.md", "");
  dir.write("root/sub/y.md", "");
  dir.write("elsewhere/z.md", "");
  fs::create_directory_symlink(root, root / "loop");              // back to the root
  fs::create_directory_symlink(root / "sub", root / "sub" / "self");  // to itself
  fs::create_directory_symlink(dir.path() / "elsewhere", root / "linked");
  fs::create_symlink(root / "missing.md", root / "dangling.md");  // kind unknown: taken as a file
  const auto tree = scan_folder(root);
  EXPECT_EQ(shape(tree), "linked[z.md] sub[y.md] dangling.md doc.md");
  EXPECT_EQ(tree[0].children[0].path, root / "linked" / "z.md");
}

// Each link leads to a folder already in the tree, so neither "to-b" nor "to-a" shows.
TEST(FolderScan, MutualLinksBetweenFoldersEnd) {
  test::TempDir dir;
  dir.write("a/x.md", "");
  dir.write("b/y.md", "");
  fs::create_directory_symlink(dir.path() / "b", dir.path() / "a" / "to-b");
  fs::create_directory_symlink(dir.path() / "a", dir.path() / "b" / "to-a");
  EXPECT_EQ(shape(scan_folder(dir.path())), "a[x.md] b[y.md]");
}

// Counts every node at every depth.
std::size_t count_nodes(const std::vector<FileNode>& nodes) {
  std::size_t n = nodes.size();
  for (const FileNode& node : nodes) n += count_nodes(node.children);
  return n;
}

TEST(FolderScan, EachFolderIsGoneIntoOnceHoweverManyLinksLeadThere) {
  test::TempDir dir;
  // Each folder links twice to the next: followed every time, the tree
  // would double with each folder.
  const int folders = 14;
  for (int i = 0; i < folders; ++i) dir.write("f" + std::to_string(i) + "/doc.md", "");
  for (int i = 0; i + 1 < folders; ++i) {
    const fs::path from = dir.path() / ("f" + std::to_string(i));
    fs::create_directory_symlink(dir.path() / ("f" + std::to_string(i + 1)), from / "one");
    fs::create_directory_symlink(dir.path() / ("f" + std::to_string(i + 1)), from / "two");
  }
  const auto tree = scan_folder(dir.path() / "f0");
  // Each of the 14 folders gives one doc.md, and 13 of them give one link node, so 14 + 13 = 27 =
  // 2*14-1. The first link entered in each folder, "one", is the one kept, which nests the chain
  // as "one[one[...".
  EXPECT_EQ(count_nodes(tree), 2u * folders - 1);
  EXPECT_EQ(shape(tree).substr(0, 27), "one[one[one[one[one[one[one");
  // A folder below the scanned one shows under its own name, not a link's,
  // whichever the listing gives first.
  dir.write("top/real/r.md", "");
  fs::create_directory_symlink(dir.path() / "top" / "real", dir.path() / "top" / "a-link");
  fs::create_directory_symlink(dir.path() / "top" / "real", dir.path() / "top" / "z-link");
  dir.write("outside/o.md", "");
  fs::create_directory_symlink(dir.path() / "outside", dir.path() / "top" / "real" / "deep-link");
  fs::create_directory_symlink(dir.path() / "outside", dir.path() / "top" / "near-link");
  // "outside" is reached through both "near-link" and "deep-link" but shows once, under
  // "near-link". "real" shows under its own name, not under "a-link" or "z-link".
  EXPECT_EQ(shape(scan_folder(dir.path() / "top")), "near-link[o.md] real[r.md]");
}

// 30 documents spread over 3 folders gives 33 nodes unbounded. With a bound, the count may fall
// one short, since a folder is only kept together with a document.
TEST(FolderScan, TheTreeEndsAtItsBound) {
  test::TempDir dir;
  for (int i = 0; i < 30; ++i) dir.write("d" + std::to_string(i % 3) + "/" + std::to_string(i) + ".md", "");
  EXPECT_EQ(count_nodes(scan_folder(dir.path())), 33u);
  for (std::size_t bound : {1u, 5u, 12u, 32u}) {
    const auto tree = scan_folder(dir.path(), bound);
    EXPECT_LE(count_nodes(tree), bound);
    EXPECT_GE(count_nodes(tree), bound - 1) << bound;  // a folder needs a document with it
  }
}

// Each file alone in its folder: the name shown, one line of characters the
// fonts can draw, and the real bytes kept in the path, so it can be opened.
TEST(FolderScan, NamesShowBadBytesAndControlCharactersAsReplacementCharacters) {
  struct Case {
    const char* file;
    const char* shown;
  };
  for (const Case c :
       {Case{"bad\xff name.md", "bad\uFFFD name.md"}, Case{"line\nbreak.md", "line\uFFFDbreak.md"},
        Case{"tab\there\r\x7f.md", "tab\uFFFDhere\uFFFD\uFFFD.md"}, Case{"c1\xc2\x85\xc2\x9f.md", "c1\uFFFD\uFFFD.md"},
        Case{"kept\xc2\xa0\u00e9\u2400.md", "kept\u00a0\u00e9\u2400.md"}}) {
    test::TempDir dir;
    const auto file = dir.write(c.file, "");
    const auto tree = scan_folder(dir.path());
    ASSERT_EQ(tree.size(), 1u) << c.shown;
    EXPECT_EQ(tree[0].name, c.shown);
    EXPECT_EQ(tree[0].path, file);
  }
}

// A missing path and a regular file both give an empty tree rather than an error.
TEST(FolderScan, WhatCannotBeListedIsEmpty) {
  test::TempDir dir;
  const auto file = dir.write("file.md", "");
  EXPECT_TRUE(scan_folder(dir.path() / "missing").empty());
  EXPECT_TRUE(scan_folder(file).empty());
}

TEST(FolderScan, DeepTreesScanToTheBottom) {
  test::TempDir dir;
  fs::path deep;
  // The 400 nested "d" folders exceed typical recursion comfort in naive walkers, and the scan
  // must still reach the bottom.
  for (int i = 0; i < 400; ++i) deep /= "d";
  dir.write(deep / "bottom.md", "");
  auto nodes = scan_folder(dir.path());
  int depth = 0;
  while (nodes.size() == 1 && nodes[0].is_dir) {
    // Moves the children out through a temporary first. Assigning nodes[0].children straight into
    // nodes would move from an element of the very vector being overwritten.
    auto children = std::move(nodes[0].children);
    nodes = std::move(children);
    ++depth;
  }
  EXPECT_EQ(depth, 400);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].name, "bottom.md");
}

}  // namespace
}  // namespace ondrel
