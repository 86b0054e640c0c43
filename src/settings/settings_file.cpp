#include "settings/settings_file.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "platform/platform.hpp"
#include "settings/setting_fields.hpp"

namespace ondrel {

namespace {

constexpr std::array<std::string_view, 3> kThemeTexts = {"light", "dark", "system"};
constexpr std::array<std::string_view, 2> kLanguageTexts = {"en", "zh"};

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", byte);
          out += escape;
        } else {
          out += ch;  // DEL and UTF-8 sequences go out as they are
        }
    }
  }
  out += '"';
}

// The shortest digits that read back as the same float, laid out positionally
// for 1e-6 <= |x| < 1e13 and as mantissa and signed exponent otherwise.
std::string format_float(float value) {
  if (std::isnan(value)) return "null";
  // A hand-written size too large for a float reads as an infinity; written
  // back as null it would make the whole file fail the next read and lose
  // every other setting. The largest float reads back and acts the same.
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  (void)ec;  // 32 bytes always hold a float
  std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));

  std::string out;
  if (scientific.front() == '-') {
    out += '-';
    scientific.remove_prefix(1);
  }
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (const char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  const std::string_view exponent_text = scientific.substr(e + 1);  // sign, then two or more digits
  int exponent = 0;
  std::from_chars(exponent_text.data() + 1, exponent_text.data() + exponent_text.size(), exponent);
  if (exponent_text.front() == '-') exponent = -exponent;

  if (exponent >= -6 && exponent <= 12) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() < whole) digits.append(whole - digits.size(), '0');
      out.append(digits, 0, whole);
      out += '.';
      out += digits.size() > whole ? digits.substr(whole) : "0";
    }
    return out;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  out += exponent < 0 ? "e-" : "e+";
  out += std::to_string(std::abs(exponent));
  return out;
}

// A setting's value as the file spells it, one overload per kind.
void append_value(std::string& out, const std::string& text) { append_json_string(out, text); }
void append_value(std::string& out, float size) { out += format_float(size); }
void append_value(std::string& out, bool on) { out += on ? "true" : "false"; }
void append_value(std::string& out, Theme theme) { append_json_string(out, theme_text(theme)); }
void append_value(std::string& out, Language language) { append_json_string(out, language_text(language)); }

}  // namespace

std::string_view theme_text(Theme theme) { return kThemeTexts[static_cast<std::size_t>(theme)]; }
std::string_view language_text(Language language) { return kLanguageTexts[static_cast<std::size_t>(language)]; }

std::optional<Theme> theme_from_text(std::string_view text) {
  for (std::size_t i = 0; i < kThemeTexts.size(); ++i) {
    if (kThemeTexts[i] == text) return static_cast<Theme>(i);
  }
  return std::nullopt;
}

std::optional<Language> language_from_text(std::string_view text) {
  for (std::size_t i = 0; i < kLanguageTexts.size(); ++i) {
    if (kLanguageTexts[i] == text) return static_cast<Language>(i);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> settings_path() {
  auto folder = platform::settings_folder();
  if (!folder) return std::nullopt;
  return *folder / "settings.json";
}

Settings load_settings() {
  const auto path = settings_path();
  if (!path) return Settings{};
  const auto text = platform::read_text_file(*path);
  if (!text) return Settings{};
  return parse_settings(text.value()).value_or(Settings{});
}

std::string settings_text(const Settings& settings) {
  std::string out = "{";
  for (std::size_t i = 0; i < kSettingFields.size(); ++i) {
    out += i == 0 ? "\n  " : ",\n  ";
    append_json_string(out, kSettingFields[i].key);
    out += ": ";
    std::visit([&](auto member) { append_value(out, settings.*member); }, kSettingFields[i].member);
  }
  out += "\n}";
  return out;
}

void save_settings(const Settings& settings) {
  const auto path = settings_path();
  if (!path) return;
  // Both failures are ignored: the change stays in effect in memory.
  (void)platform::create_folders(path->parent_path());
  (void)platform::write_file_replacing(*path, settings_text(settings));
}

}  // namespace ondrel
