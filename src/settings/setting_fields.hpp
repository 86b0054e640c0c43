#pragma once
// The settings as a table, made from model/settings_list.inc: each one's key
// in the file and the member of `Settings` that holds it. Its kind is the
// member's type, by which the reader checks a value and the writer spells it.
#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "model/app.hpp"

namespace ondrel {

using SettingMember =
    std::variant<std::string Settings::*, float Settings::*, Theme Settings::*, bool Settings::*, Language Settings::*>;

struct SettingField {
  std::string_view key;
  SettingMember member;
};

inline constexpr std::array kSettingFields = {
#define X(name, type, value) SettingField{#name, &Settings::name},
#include "model/settings_list.inc"
#undef X
};

// The member of field `i` when it holds a T, else null.
template <class T>
constexpr T Settings::*const* setting_member_as(std::size_t i) {
  return i < kSettingFields.size() ? std::get_if<T Settings::*>(&kSettingFields[i].member) : nullptr;
}

// The key of the setting `member` holds.
template <class T>
constexpr std::string_view setting_key(T Settings::*member) {
  for (std::size_t i = 0; i < kSettingFields.size(); ++i) {
    if (const auto* m = setting_member_as<T>(i); m && *m == member) return kSettingFields[i].key;
  }
  return {};
}

}  // namespace ondrel
