#include "ui/store.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "ui/headless.hpp"
#include "ui/input.hpp"
#include "support/scoped_hooks.hpp"
#include "support/temp_dir.hpp"

namespace ui {
namespace {

using ondrel::test::read_file;
using ondrel::test::ScopedHooks;
using ondrel::test::TempDir;

const std::vector<std::string> kNames = {"Settings", "设置"};

TEST(Store, RoundTripsGeometryMemoryAndFloatingWindows) {
  StoreContents contents;
  contents.window = WindowGeometry{-20, 40, 1180, 780, true};
  contents.memory.set("panel.files.width", 250.5);
  contents.memory.set("panel.preview.width", 430);
  contents.windows = {{"Settings", 10, 20, 560, 640, false}, {"设置", -30, 0, 480, 300, true}};
  EXPECT_EQ(StoreContents::parse(contents.serialize(), kNames), contents);
}

TEST(Store, DamagedTextGivesWhatCanBeRead) {
  const StoreContents a = StoreContents::parse("window x y\nfoo 12\nbar notanumber\n\x01\x02", kNames);
  EXPECT_FALSE(a.window);
  EXPECT_EQ(a.memory.get("foo", 0), 12);
  EXPECT_FALSE(a.memory.contains("bar"));
  EXPECT_EQ(StoreContents::parse("", kNames), StoreContents{});
}

// Of the toolkit's records only the named windows with numbers it can take
// get through; a table's record with a column count below zero or of
// hundreds of millions crashed the toolkit's reader.
TEST(Store, TheToolkitGetsOnlyTheNamedWindowsWithSaneNumbers) {
  const FloatingWindow settings{"Settings", 10, 20, 560, 640, false};
  const std::string good = "[Window][Settings]\nPos=10,20\nSize=560,640\nCollapsed=0\n\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<FloatingWindow> kept;
  } cases[] = {
      {"as written", good, {settings}},
      {"a table, negative columns", good + "[Table][0x00000001,-5]\nColumn 0 Width=4\n", {settings}},
      {"a table, 200 million columns", "[Table][0x00000001,200000000]\n" + good, {settings}},
      {"another window, docking, junk",
       "[Window][Debug##Default]\nPos=60,60\nSize=400,400\n[Docking][Data]\n" + good + "junk\n[x\n]\n",
       {settings}},
      {"CR line ends", "[Window][Settings]\r\nPos=10,20\r\nSize=560,640\r\nCollapsed=0\r\n", {settings}},
      {"the last of one name wins", "[Window][Settings]\nPos=1,1\nSize=500,500\n" + good, {settings}},
      {"collapsed, in Chinese",
       "[Window][设置]\nPos=-5,0\nSize=480,300\nCollapsed=1\n",
       {{"设置", -5, 0, 480, 300, true}}},
      {"size below one", "[Window][Settings]\nPos=10,20\nSize=-5,640\n", {}},
      {"size zero", "[Window][Settings]\nPos=10,20\nSize=0,0\n", {}},
      {"size past 16 bits", "[Window][Settings]\nPos=10,20\nSize=70000,640\n", {}},
      {"place far off", "[Window][Settings]\nPos=-99999,20\nSize=560,640\n", {}},
      {"no size", "[Window][Settings]\nPos=10,20\n", {}},
      {"not numbers", "[Window][Settings]\nPos=a,b\nSize=560,640\n", {}},
      {"trailing text", "[Window][Settings]\nPos=10,20x\nSize=560,640\n", {}},
      {"collapsed is neither", "[Window][Settings]\nPos=10,20\nSize=560,640\nCollapsed=7\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<FloatingWindow> kept = floating_windows(c.text, kNames);
    EXPECT_EQ(kept, c.kept);
    // What the store hands over is what the toolkit reads back.
    test::Headless headless;
    const std::string text = settings_text(kept);
    ImGui::LoadIniSettingsFromMemory(text.c_str(), text.size());
    EXPECT_EQ(floating_windows(ImGui::SaveIniSettingsToMemory(), kNames), c.kept);
  }
}

// A store as the program meets it in the state folder.
class StoreFile : public ::testing::Test {
 protected:
  StoreContents load() const { return Store("Ondrel", kNames).load(); }
  std::filesystem::path file() const { return dir_.path() / "Ondrel.store"; }
  void write(const std::string& bytes) const { dir_.write("Ondrel.store", bytes); }

  TempDir dir_;
  ScopedHooks hooks_{{.state_folder = [this] { return std::optional(dir_.path()); }}};
};

// A damaged record of the toolkit costs nothing else in the store; it is
// not kept for the next write.
TEST_F(StoreFile, ADamagedToolkitRecordLeavesTheRest) {
  write(
      "window 10 10 1180 780\npanel.files.width 300\n[imgui]\n[Table][0x00000001,-5]\n"
      "[Window][Settings]\nPos=10,20\nSize=560,640\nCollapsed=0\n\n");
  const StoreContents contents = load();
  EXPECT_EQ(contents.window, (WindowGeometry{10, 10, 1180, 780, true}));
  EXPECT_EQ(contents.memory.get("panel.files.width", 0), 300);
  EXPECT_EQ(contents.windows, (std::vector<FloatingWindow>{{"Settings", 10, 20, 560, 640, false}}));
  EXPECT_EQ(contents.serialize().find("Table"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(file()));
}

// A store larger than the program ever writes (hundreds of thousands of
// window records, millions of junk lines) or one that is no file is set
// aside whole, under a name of its own each time, and the start goes on
// with nothing.
TEST_F(StoreFile, AnUnusableStoreIsSetAsideUnread) {
  std::string records;
  while (records.size() <= kMaxStoreBytes) {
    records += "[Window][w" + std::to_string(records.size()) + "]\nPos=0,0\nSize=9,9\n";
  }
  const std::string too_large = "window 10 10 1180 780\n[imgui]\n" + records;
  write(too_large);
  EXPECT_EQ(load(), StoreContents{});
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(read_file(dir_.path() / "Ondrel.store.unusable"), too_large);

  std::filesystem::create_directory(file());
  dir_.write("Ondrel.store/inside", "kept");
  EXPECT_EQ(load(), StoreContents{});
  EXPECT_EQ(read_file(dir_.path() / "Ondrel.store.unusable-2" / "inside"), "kept");
  EXPECT_EQ(read_file(dir_.path() / "Ondrel.store.unusable"), too_large);
  EXPECT_EQ(load(), StoreContents{});
}

// Junk within the size bound keeps no more than the toolkit's few entries.
TEST_F(StoreFile, JunkWithinTheBoundKeepsAFewEntries) {
  std::string junk = "window 10 10 1180 780\n";
  for (int i = 0; junk.size() < kMaxStoreBytes - 100; ++i) junk += "junk" + std::to_string(i) + " 1\n\x01 2\n";
  write(junk);
  const StoreContents contents = load();
  EXPECT_TRUE(contents.window);
  EXPECT_TRUE(contents.memory.contains("junk0"));
  EXPECT_FALSE(contents.memory.contains("junk64"));
  EXPECT_LE(contents.memory.serialize().size(), Memory::kMaxEntries * 16);
  EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST(FrameInput, ConsumingACtrlKeyRemovesEveryPressOfIt) {
  FrameInput input;
  input.key_presses = {{83, kModCtrl}, {83, 0}, {83, kModCtrl | kModShift}, {79, kModCtrl}};
  EXPECT_EQ(input.consume_ctrl_key(83), 2);
  ASSERT_EQ(input.key_presses.size(), 2u);
  EXPECT_EQ(input.key_presses[0].mods, 0);
  EXPECT_EQ(input.consume_ctrl_key(83), 0);
}

}  // namespace
}  // namespace ui
