#pragma once
// The settings file: where it lives, how it is read (all or nothing, silently
// falling back to the defaults) and its exact text form. Its keys and their
// order are setting_fields.hpp's.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/app.hpp"

namespace ondrel {

// The texts the file uses for the two enumerations ("light", "zh", ...).
std::string_view theme_text(Theme theme);
std::string_view language_text(Language language);
// Exact, case-sensitive matches only.
std::optional<Theme> theme_from_text(std::string_view text);
std::optional<Language> language_from_text(std::string_view text);

// Full path of settings.json, computed afresh on every call; none when the
// user's folders cannot be determined.
std::optional<std::filesystem::path> settings_path();

// The record in the file, or the all-default record on any failure.
Settings load_settings();
// Parses the file's text by the reading rules; none when anything is wrong.
std::optional<Settings> parse_settings(std::string_view text);

// The file's exact text for a record (two-space indent, no final line feed).
std::string settings_text(const Settings& settings);
// Creates the folder and replaces the file; every failure is ignored.
void save_settings(const Settings& settings);

}  // namespace ondrel
