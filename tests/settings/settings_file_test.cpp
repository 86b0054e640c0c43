/*
 * Tests the settings record's text form and its file. parse_settings reads either a keyed object
 * or a positional array, and any malformed part makes the whole parse fail. settings_text writes a
 * fixed nine-line object whose finite sizes read back bit for bit, so a saved file always loads
 * again. settings_path, load_settings and save_settings bind both to settings.json in a folder
 * supplied by a platform hook. The fixture points that hook into a temporary directory, where load
 * failures must give defaults and leave the file alone, and save failures must pass quietly.
 */
#include "settings/settings_file.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "support/scoped_hooks.hpp"
#include "support/temp_dir.hpp"

namespace ondrel {

// Failures show the record as the file would hold it.
void PrintTo(const Settings& s, std::ostream* os) { *os << settings_text(s); }

namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::ScopedHooks;
using test::TempDir;

// Starts from a default record and applies one change, so each expected value spells out only the
// fields that differ from the defaults.
Settings with(const std::function<void(Settings&)>& change) {
  Settings s;
  change(s);
  return s;
}

// One reading rule: the input text and either the record it must produce or nullopt when the whole
// parse must fail.
struct ReadCase {
  const char* name;
  std::string text;
  std::optional<Settings> expected;  // none: the parse fails
};

// A default record and a named nullopt, so each table row reads as "gives defaults" or "fails".
const Settings kDefaults;
const std::nullopt_t kFails = std::nullopt;

// The table pins down the reader's rules. Only space, tab, CR and LF count as white space. A known
// key given twice fails, while a repeated unknown key is skipped. Theme and language also accept a
// one-key object whose value is null. An array gives fields in record order and may hold at most
// seven items. Sizes are read as numbers and narrowed to float, so 1e39 becomes infinity while
// 1e400 already fails in the lexer.
std::vector<ReadCase> read_cases() {
  return {
      {"empty object", "{}", kDefaults},
      {"empty array", "[]", kDefaults},
      {"one key", R"({"theme": "dark"})", with([](Settings& s) { s.theme = Theme::Dark; })},
      {"all keys in another order",
       R"({"language":"zh","show_preview_panel":true,"show_outline_panel":true,"show_file_panel":true,)"
       R"("theme":"light","font_size":14.5,"font_family":"noto"})",
       Settings{"noto", 14.5f, Theme::Light, true, true, true, Language::Chinese}},
      {"integer size", R"({"font_size": 20})", with([](Settings& s) { s.font_size = 20.0f; })},
      {"small size loads as is", R"({"font_size": 3})", with([](Settings& s) { s.font_size = 3.0f; })},
      {"large size loads as is", R"({"font_size": 100})", with([](Settings& s) { s.font_size = 100.0f; })},
      {"negative size", R"({"font_size": -2.5e0})", with([](Settings& s) { s.font_size = -2.5f; })},
      {"size rounds to the nearest float", R"({"font_size": 16.0000000001})",
       with([](Settings& s) { s.font_size = 16.0f; })},
      {"unsigned 64-bit size", R"({"font_size": 18446744073709551615})",
       with([](Settings& s) { s.font_size = 18446744073709551615.0f; })},
      {"integer beyond 64 bits", R"({"font_size": 123456789012345678901234567890})",
       with([](Settings& s) { s.font_size = 1.2345679e29f; })},
      {"too large for float only", R"({"font_size": 1e39})",
       with([](Settings& s) { s.font_size = std::numeric_limits<float>::infinity(); })},
      {"too large for float, negative", R"({"font_size": -1e39})",
       with([](Settings& s) { s.font_size = -std::numeric_limits<float>::infinity(); })},
      {"too large for double", R"({"font_size": 1e400})", kFails},
      // nlohmann's lexer rejects such a number wherever it stands, so it fails
      // even inside a value that would be skipped.
      {"too large for double under an unknown key", R"({"x": [1e400]})", kFails},
      {"size as string", R"({"font_size": "20"})", kFails},
      {"size null", R"({"font_size": null})", kFails},
      {"valid fields do not survive a failure", R"({"theme": "dark", "font_size": "16"})", kFails},
      {"theme in another case", R"({"theme": "Dark"})", kFails},
      {"language in another case", R"({"language": "EN"})", kFails},
      {"theme as object", R"({"theme": {"dark": null}})", with([](Settings& s) { s.theme = Theme::Dark; })},
      {"language as object", R"({"language": {"zh": null}})",
       with([](Settings& s) { s.language = Language::Chinese; })},
      {"theme object with a value", R"({"theme": {"dark": 0}})", kFails},
      {"theme object empty", R"({"theme": {}})", kFails},
      {"theme object with two keys", R"({"theme": {"dark": null, "light": null}})", kFails},
      {"theme object with an unknown name", R"({"theme": {"Dark": null}})", kFails},
      {"language name in theme object", R"({"theme": {"en": null}})", kFails},
      {"theme as array", R"({"theme": ["dark"]})", kFails},
      {"theme as number", R"({"theme": 1})", kFails},
      {"a key twice", R"({"theme": "dark", "theme": "light"})", kFails},
      {"a key twice with one value", R"({"show_file_panel": true, "show_file_panel": true})", kFails},
      {"unknown key twice", R"({"x": 1, "x": [2]})", kDefaults},
      {"unknown key with nested value", R"({"extra": {"a": [1, {"b": null}], "c": "d"}, "language": "zh"})",
       with([](Settings& s) { s.language = Language::Chinese; })},
      {"unknown key with scalar values", R"({"a": null, "b": true, "c": -1.5, "d": "x", "theme": "light"})",
       with([](Settings& s) { s.theme = Theme::Light; })},
      {"keys differ in case", R"({"Theme": "dark"})", kDefaults},
      {"key written with escapes", R"({"the\u006de": "dark"})", with([](Settings& s) { s.theme = Theme::Dark; })},
      {"broken value under unknown key", R"({"x": [1, 2}, "theme": "dark"})", kFails},
      {"trailing x", R"({"theme": "dark"}x)", kFails},
      {"trailing white space", "{\"theme\": \"dark\"} \n\t\r\n ", with([](Settings& s) { s.theme = Theme::Dark; })},
      {"leading white space", "\r\n\t {\"theme\": \"dark\"}", with([](Settings& s) { s.theme = Theme::Dark; })},
      {"form feed is no white space", "{}\f", kFails},
      {"vertical tab is no white space", "\v{}", kFails},
      {"no-break space is no white space", "{}\xC2\xA0", kFails},
      {"trailing NUL", std::string("{}\0", 3), kFails},
      {"NUL and more after the value", std::string("{}\0{\"x\"", 7), kFails},
      {"byte-order mark", "\xEF\xBB\xBF{}", kFails},
      {"byte-order mark after white space", " \xEF\xBB\xBF{}", kFails},
      {"comma before brace", R"({"theme": "dark",})", kFails},
      {"comment", R"({"theme": "dark" /* no */})", kFails},
      {"empty text", "", kFails},
      {"white space only", "  \n", kFails},
      {"top-level null", "null", kFails},
      {"top-level number", "16", kFails},
      {"top-level string", R"("dark")", kFails},
      {"top-level boolean", "true", kFails},
      {"two top-level values", "{} {}", kFails},
      {"full array", R"(["mono", 14, "light", true, false, true, "zh"])",
       Settings{"mono", 14.0f, Theme::Light, true, false, true, Language::Chinese}},
      {"short array", R"(["mono", 12.5, "dark"])", with([](Settings& s) {
         // Only the first three positions are given, so both panel flags and the language keep
         // their defaults.
         s.font_family = "mono";
         s.font_size = 12.5f;
         s.theme = Theme::Dark;
       })},
      {"array with theme object", R"(["a", 1, {"dark": null}, false])", with([](Settings& s) {
         // The fourth element false equals the default show_file_panel, so only family, size and
         // theme differ.
         s.font_family = "a";
         s.font_size = 1.0f;
         s.theme = Theme::Dark;
       })},
      {"array of eight", R"(["system", 16, "system", false, false, false, "en", 0])", kFails},
      {"array with wrong kind", R"(["mono", "12"])", kFails},
      {"array with null family", "[null]", kFails},
      {"array with object family", R"([{"dark": null}])", kFails},
      {"comma before bracket", R"(["mono",])", kFails},
      {"empty family", R"({"font_family": ""})", with([](Settings& s) { s.font_family = ""; })},
      {"family with escapes", R"({"font_family": "a\"b\\c\u00e9\n"})",
       with([](Settings& s) { s.font_family = "a\"b\\c\xC3\xA9\n"; })},
      {"family null", R"({"font_family": null})", kFails},
      {"family number", R"({"font_family": 5})", kFails},
      {"family naming no option loads as is", R"({"font_family": "nope"})",
       with([](Settings& s) { s.font_family = "nope"; })},
      {"flag as number", R"({"show_file_panel": 1})", kFails},
      {"flag as string", R"({"show_outline_panel": "true"})", kFails},
      {"flag null", R"({"show_preview_panel": null})", kFails},
      {"raw control character in a string", "{\"font_family\": \"a\tb\"}", kFails},
      {"lone surrogate", R"({"font_family": "\ud800"})", kFails},
  };
}

// Every row runs even after a failure, and SCOPED_TRACE attaches the row's name to any mismatch.
TEST(ParseSettings, FollowsTheReadingRules) {
  for (const ReadCase& c : read_cases()) {
    SCOPED_TRACE(c.name);
    // Comparing optionals checks both that the parse succeeded or failed as expected and, on
    // success, the whole record.
    EXPECT_EQ(parse_settings(c.text), c.expected);
  }
}

// -0.0f compares equal to 0.0f, so the sign bit is checked separately. It must survive an integer
// -0 written with or without a space, in array form, and as -0.0.
TEST(ParseSettings, IntegerMinusZeroKeepsItsSign) {
  for (const char* text : {R"({"font_size": -0})", R"({"font_size":-0})", R"(["", -0])", R"({"font_size": -0.0})"}) {
    SCOPED_TRACE(text);
    const auto s = parse_settings(text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->font_size, 0.0f);
    EXPECT_TRUE(std::signbit(s->font_size));
  }
  // A minus sign elsewhere must not leak into the size: one under another key, or a family string
  // "-" placed just before a 0.
  for (const char* text : {R"({"font_size": 0})", R"({"x": -1, "font_size": 0})", R"(["-", 0])"}) {
    SCOPED_TRACE(text);
    const auto s = parse_settings(text);
    ASSERT_TRUE(s);
    EXPECT_FALSE(std::signbit(s->font_size));
  }
}

TEST(ParseSettings, SurvivesDeepNestingUnderAnUnknownKey) {
  // 100000 levels deep, well past what a reader that recursed once per level could be expected to
  // handle on a default stack.
  constexpr std::size_t kDepth = 100000;
  const std::string arrays = std::string(kDepth, '[') + std::string(kDepth, ']');
  std::string objects;
  for (std::size_t i = 0; i < kDepth; ++i) objects += "{\"a\":";
  objects += "null" + std::string(kDepth, '}');

  // The deep value sits under an unknown key, so it must be skipped in full and the key after it
  // still applied.
  EXPECT_EQ(parse_settings("{\"x\": " + arrays + ", \"theme\": \"dark\"}"),
            with([](Settings& s) { s.theme = Theme::Dark; }));
  EXPECT_EQ(parse_settings("{\"x\": " + objects + ", \"language\": \"zh\"}"),
            with([](Settings& s) { s.language = Language::Chinese; }));
  // One bracket short: still a failure, not a crash.
  EXPECT_EQ(parse_settings("{\"x\": " + arrays.substr(1) + "}"), std::nullopt);
  // Only opening brackets and no closing ones: the parse must end in failure.
  EXPECT_EQ(parse_settings(std::string(kDepth, '[')), std::nullopt);
}

// The exact canonical layout: two-space indent, fields in record order, and a size always written
// with a fractional part.
TEST(SettingsText, DefaultRecordIsNineLines) {
  EXPECT_EQ(settings_text(Settings{}),
            "{\n"
            "  \"font_family\": \"system\",\n"
            "  \"font_size\": 16.0,\n"
            "  \"theme\": \"system\",\n"
            "  \"show_file_panel\": false,\n"
            "  \"show_outline_panel\": false,\n"
            "  \"show_preview_panel\": false,\n"
            "  \"language\": \"en\"\n"
            "}");
}

TEST(SettingsText, WritesEveryValue) {
  // The aggregate order is family, size, theme, the file, outline and preview flags, then
  // language; the output lines follow that same order.
  const Settings s{"noto-sc", 12.5f, Theme::Dark, true, false, true, Language::Chinese};
  EXPECT_EQ(settings_text(s),
            "{\n"
            "  \"font_family\": \"noto-sc\",\n"
            "  \"font_size\": 12.5,\n"
            "  \"theme\": \"dark\",\n"
            "  \"show_file_panel\": true,\n"
            "  \"show_outline_panel\": false,\n"
            "  \"show_preview_panel\": true,\n"
            "  \"language\": \"zh\"\n"
            "}");
  // Checks the third theme spelling, which the two records above do not cover.
  EXPECT_NE(settings_text(with([](Settings& x) { x.theme = Theme::Light; })).find("\"theme\": \"light\","),
            std::string::npos);
}

// A size of 1e39 loads as infinity. It is then written as the largest float, so the next start
// reads a valid file and keeps theme and language, with the size clamped to 3.4028235e+38.
TEST(SettingsText, AnOverflowingSizeDoesNotCostTheOtherSettingsOnTheNextStart) {
  const auto read = parse_settings(R"({"font_size": 1e39, "theme": "dark", "language": "zh"})");
  ASSERT_TRUE(read);
  EXPECT_TRUE(std::isinf(read->font_size));
  const auto again = parse_settings(settings_text(*read));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->theme, Theme::Dark);
  EXPECT_EQ(again->language, Language::Chinese);
  EXPECT_EQ(again->font_size, std::numeric_limits<float>::max());
}

// Cuts out the text between "font_size": and the next comma plus newline. For the default record
// that gives "16.0".
std::string written_size(float size) {
  const std::string text = settings_text(with([size](Settings& s) { s.font_size = size; }));
  const std::string key = "\"font_size\": ";
  const std::size_t from = text.find(key) + key.size();
  return text.substr(from, text.find(",\n", from) - from);
}

// The shortest digits that read back as the same float. Plain notation is used up to
// 9999999000000.0, and 1e13 and above switch to exponent form with an explicit sign. Small values
// stay plain down to 0.0000012, and 1e-7 is written in exponent form. NaN is written as null, and
// each infinity as the signed largest float.
TEST(SettingsText, WritesTheShortestFloat) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<float, const char*> cases[] = {
      {16.0f, "16.0"},
      {12.5f, "12.5"},
      {0.1f, "0.1"},
      {0.000001f, "0.000001"},
      {0.0000012f, "0.0000012"},
      {1e-7f, "1e-7"},
      {1.5e20f, "1.5e+20"},
      {1e13f, "1e+13"},
      {1.25e13f, "1.25e+13"},
      {9.999999e12f, "9999999000000.0"},
      {123456789.0f, "123456790.0"},
      {1234567.0f, "1234567.0"},
      {-3.25f, "-3.25"},
      {-1e-7f, "-1e-7"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {inf, "3.4028235e+38"},
      {-inf, "-3.4028235e+38"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(written_size(value), text);
  }
}

TEST(SettingsText, EveryFiniteFloatReadsBackBitForBit) {
  // The fixed seed gives the same 20000 bit patterns on every run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    // Reinterpreting random 32-bit words covers subnormals, negative zero and both ends of the
    // exponent range.
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    // Infinities and NaN are skipped because they are not written as themselves.
    if (!std::isfinite(value)) continue;
    const auto back = parse_settings(settings_text(with([value](Settings& s) { s.font_size = value; })));
    ASSERT_TRUE(back) << written_size(value);
    // Bits are compared rather than values, so -0.0 against 0.0 would also count as a mismatch.
    // The written text is printed to show which number failed.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back->font_size), std::bit_cast<std::uint32_t>(value))
        << written_size(value);
  }
}

TEST(SettingsText, EscapesStrings) {
  const Settings s = with([](Settings& x) { x.font_family = "q\"b\\s/\b\t\n\f\r\x01\x1f\x7f\xE4\xB8\xAD"; });
  EXPECT_NE(settings_text(s).find(R"("font_family": "q\"b\\s/\b\t\n\f\r\u0001\u001f)"
                                  "\x7f\xE4\xB8\xAD\",\n"),
            std::string::npos);
  // The escaped text must parse back to the identical family string.
  EXPECT_EQ(parse_settings(settings_text(s)), s);
}

TEST(SettingsText, RoundTripsThroughTheReader) {
  // The family mixes multi-byte text with a quote, so the round trip depends on escaping inside
  // non-ASCII content.
  const Settings s{"\xE6\x80\x9D\xE6\xBA\x90\"x", 26.0f, Theme::Light, false, true, false, Language::Chinese};
  EXPECT_EQ(parse_settings(settings_text(s)), s);
  // A file written by hand in another layout comes out in the canonical one.
  const auto read = parse_settings(R"(["mono",11,{"dark":null},true])");
  ASSERT_TRUE(read);
  EXPECT_EQ(settings_text(*read),
            "{\n  \"font_family\": \"mono\",\n  \"font_size\": 11.0,\n  \"theme\": \"dark\",\n"
            "  \"show_file_panel\": true,\n  \"show_outline_panel\": false,\n  \"show_preview_panel\": false,\n"
            "  \"language\": \"en\"\n}");
}

// --- the file itself, in a temporary settings folder ---

std::vector<fs::path> everything_below(const fs::path& folder) {
  // Every path under the folder in sorted order, or an empty list if the folder is absent. Sorting
  // makes the comparison with an expected list independent of directory order.
  std::vector<fs::path> found;
  if (!fs::exists(folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// Points the platform's settings folder into a fresh temporary directory, at config/ondrel.
class SettingsFileTest : public ::testing::Test {
 protected:
  fs::path folder() const { return dir_.path() / "config" / "ondrel"; }
  fs::path file() const { return folder() / "settings.json"; }

  TempDir dir_;
  // Declared after dir_ so that folder() can use it during initialisation. Tests set it to nullopt
  // to mean the platform has no settings folder.
  std::optional<fs::path> settings_folder_ = folder();
  // Declared last, so it is built after settings_folder_ exists. The lambda reads the member each
  // time it is called, so a change made mid-test takes effect on the next lookup.
  ScopedHooks hooks_{platform::Hooks{.settings_folder = [this] { return settings_folder_; }}};
};

TEST_F(SettingsFileTest, PathIsSettingsJsonInTheSettingsFolder) {
  EXPECT_EQ(settings_path(), file());
  // The path follows the hook: with no folder there is no path.
  settings_folder_ = std::nullopt;
  EXPECT_EQ(settings_path(), std::nullopt);
}

TEST_F(SettingsFileTest, LoadsTheFile) {
  // The helper takes a path relative to the temporary directory, so the absolute file path is made
  // relative first.
  dir_.write(file().lexically_relative(dir_.path()), R"({"theme": "dark", "show_outline_panel": true})");
  EXPECT_EQ(load_settings(), with([](Settings& s) {
              s.theme = Theme::Dark;
              s.show_outline_panel = true;
            }));
}

// Loading must not repair, replace or back up a file it cannot read. The file's bytes and the
// count of entries under the temporary directory are both checked after each load.
TEST_F(SettingsFileTest, BadFilesGiveDefaultsAndStayUntouched) {
  std::mt19937 random(7);
  std::string noise(512, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::pair<const char*, std::string> contents[] = {
      {"random bytes", noise},
      {"byte-order mark", "\xEF\xBB\xBF{\"theme\": \"dark\"}"},
      {"invalid UTF-8 in a string", "{\"font_family\": \"\xFF\"}"},
      {"cut short", "{\"theme\": \"dark\", \"font_si"},
  };
  for (const auto& [name, bytes] : contents) {
    SCOPED_TRACE(name);
    // Each round overwrites the file, so cases do not build on one another.
    dir_.write(file().lexically_relative(dir_.path()), bytes);
    EXPECT_EQ(load_settings(), Settings{});
    EXPECT_EQ(read_file(file()), bytes);
    EXPECT_EQ(everything_below(dir_.path()).size(), 3u);  // config, ondrel, settings.json
  }
}

TEST_F(SettingsFileTest, MissingFileOrFolderGivesDefaultsAndWritesNothing) {
  // A missing file must not make the loader create the folder.
  EXPECT_EQ(load_settings(), Settings{});
  EXPECT_TRUE(everything_below(dir_.path()).empty());
  settings_folder_ = std::nullopt;
  EXPECT_EQ(load_settings(), Settings{});
  // With no settings folder, saving has nowhere to go and must create nothing in the temporary
  // directory.
  save_settings(with([](Settings& s) { s.theme = Theme::Dark; }));
  EXPECT_TRUE(everything_below(dir_.path()).empty());
}

TEST_F(SettingsFileTest, FolderWhereTheFileShouldBe) {
  // A directory sits at the settings file's path, so reading fails and writing cannot replace it.
  fs::create_directories(file());
  EXPECT_EQ(load_settings(), Settings{});
  save_settings(with([](Settings& s) { s.theme = Theme::Dark; }));  // fails quietly
  EXPECT_TRUE(fs::is_directory(file()));
  // The save attempt leaves no temporary file beside the directory.
  EXPECT_EQ(everything_below(dir_.path()).size(), 3u);
}

TEST_F(SettingsFileTest, SaveCreatesMissingFoldersAndReplacesTheFile) {
  const Settings first = with([](Settings& s) { s.language = Language::Chinese; });
  // The first save has to create both config and ondrel.
  save_settings(first);
  EXPECT_EQ(read_file(file()), settings_text(first));
  EXPECT_EQ(load_settings(), first);

  const Settings second = with([](Settings& s) { s.font_size = 11.0f; });
  // The second save replaces the earlier content entirely and does not merge with it.
  save_settings(second);
  EXPECT_EQ(read_file(file()), settings_text(second));
  EXPECT_EQ(everything_below(folder()), std::vector<fs::path>{file()});  // no temporary left over
}

TEST_F(SettingsFileTest, UnwritableFolderIsIgnored) {
  // A plain file stands where a folder would have to be created: neither the
  // folder nor the file can be made, whoever runs the test.
  dir_.write("config", "not a folder");
  // The save has to fail without throwing, and the blocking file keeps its content.
  save_settings(with([](Settings& s) { s.theme = Theme::Light; }));
  EXPECT_EQ(read_file(dir_.path() / "config"), "not a folder");
  // Loading through a path whose parent is a plain file also falls back to defaults.
  EXPECT_EQ(load_settings(), Settings{});
}

}  // namespace
}  // namespace ondrel
