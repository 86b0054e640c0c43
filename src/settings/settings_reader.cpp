// Reads the settings file's text into a record, all or nothing. nlohmann's SAX
// parser checks the JSON grammar (iteratively, so deep nesting inside a skipped
// value cannot exhaust the stack); this reader adds what it does not check: a
// leading byte-order mark, a NUL byte, a repeated key, and the kind of each
// value (the type of its member, setting_fields.hpp).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "settings/setting_fields.hpp"
#include "settings/settings_file.hpp"

namespace ondrel {

namespace {

using Json = nlohmann::json;

static_assert(std::numeric_limits<float>::is_iec559, "a double beyond float's range must become an infinity");

// A field is an index into kSettingFields; a key of none is skipped.
constexpr std::size_t kFieldCount = kSettingFields.size();
constexpr std::size_t kUnknown = kFieldCount;

// A pointer into the text that also publishes how far the lexer has read, so
// the reader can look back at the token just delivered: nlohmann hands over the
// integer "-0" as a plain 0, and the size must keep its sign.
class TrackedIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedIterator(const char* at, const char** read_up_to) : at_(at), read_up_to_(read_up_to) {}
  reference operator*() const { return *at_; }
  TrackedIterator& operator++() {
    *read_up_to_ = ++at_;
    return *this;
  }
  TrackedIterator operator++(int) {
    TrackedIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** read_up_to_;
};

class Reader {
 public:
  Reader(std::string_view text, const char* const* read_up_to) : text_(text), read_up_to_(read_up_to) {}

  std::optional<Settings> result() const {
    if (state_ != State::Done) return std::nullopt;
    return settings_;
  }

  // --- nlohmann's SAX interface ---
  bool null() {
    if (state_ == State::Skip) return true;
    if (state_ == State::EnumNull) {
      state_ = State::EnumEnd;
      return true;
    }
    return begin_value() && field_ == kUnknown;
  }
  bool boolean(bool value) {
    if (state_ == State::Skip) return true;
    return begin_value() && (field_ == kUnknown || assign(value));
  }
  bool number_integer(Json::number_integer_t value) {
    const double as_double = value == 0 && integer_zero_was_negative() ? -0.0 : static_cast<double>(value);
    return number(as_double);
  }
  bool number_unsigned(Json::number_unsigned_t value) { return number(static_cast<double>(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return number(value); }
  bool string(Json::string_t& value) {
    if (state_ == State::Skip) return true;
    if (!begin_value()) return false;
    return field_ == kUnknown || assign(value) || set_enum(value);
  }
  bool binary(Json::binary_t&) { return false; }  // never produced by JSON text
  bool start_object(std::size_t) {
    if (state_ == State::Start) {
      state_ = State::Object;
      return true;
    }
    return start_container(/*object=*/true);
  }
  bool key(Json::string_t& key) {
    if (state_ == State::Skip) return true;
    if (state_ == State::EnumKey) {
      if (!set_enum(key)) return false;
      state_ = State::EnumNull;
      return true;
    }
    if (state_ != State::Object) return false;
    field_ = kUnknown;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      if (kSettingFields[i].key == key) field_ = i;
    }
    if (field_ == kUnknown) return true;
    if (seen_[field_]) return false;
    seen_[field_] = true;
    return true;
  }
  bool end_object() {
    if (state_ == State::EnumEnd) {
      state_ = parent_;
      return true;
    }
    if (state_ == State::Object) {
      state_ = State::Done;
      return true;
    }
    return end_container();
  }
  bool start_array(std::size_t) {
    if (state_ == State::Start) {
      state_ = State::Array;
      return true;
    }
    return start_container(/*object=*/false);
  }
  bool end_array() {
    if (state_ == State::Array) {
      state_ = State::Done;
      return true;
    }
    return end_container();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    state_ = State::Failed;
    return false;
  }

 private:
  enum class State {
    Start,     // before the top-level value
    Object,    // between the entries of the top-level object
    Array,     // between the elements of the top-level array
    Skip,      // inside the container value of an unknown key
    EnumKey,   // after "{" of a theme or language object
    EnumNull,  // after its one key
    EnumEnd,   // after its null, awaiting "}"
    Done,
    Failed,
  };

  // A value starts at the top level: fixes the field it belongs to.
  bool begin_value() {
    if (state_ == State::Array) {
      if (next_index_ == kFieldCount) return false;
      field_ = next_index_++;
      return true;
    }
    return state_ == State::Object;
  }

  bool number(double value) {
    if (state_ == State::Skip) return true;
    return begin_value() && (field_ == kUnknown || assign(static_cast<float>(value)));
  }

  // Sets the field when its member is of the value's kind.
  template <class T>
  bool assign(const T& value) {
    const auto* member = setting_member_as<T>(field_);
    if (member) settings_.*(*member) = value;
    return member != nullptr;
  }

  // A theme or language by its text; false for any other field.
  bool set_enum(std::string_view text) {
    if (setting_member_as<Theme>(field_)) {
      const auto theme = theme_from_text(text);
      return theme && assign(*theme);
    }
    if (setting_member_as<Language>(field_)) {
      const auto language = language_from_text(text);
      return language && assign(*language);
    }
    return false;
  }

  bool start_container(bool object) {
    if (state_ == State::Skip) {
      ++skip_depth_;
      return true;
    }
    const State parent = state_;
    if (!begin_value()) return false;
    if (field_ == kUnknown) {
      state_ = State::Skip;
      skip_depth_ = 1;
      return true;
    }
    if (object && (setting_member_as<Theme>(field_) || setting_member_as<Language>(field_))) {
      parent_ = parent;
      state_ = State::EnumKey;
      return true;
    }
    return false;
  }

  bool end_container() {
    if (state_ != State::Skip) return false;  // also "{}" for a theme or language
    if (--skip_depth_ == 0) state_ = State::Object;
    return true;
  }

  // The lexer has read the token and at most one character behind it.
  bool integer_zero_was_negative() const {
    std::size_t end = static_cast<std::size_t>(*read_up_to_ - text_.data());
    if (end > 0 && text_[end - 1] != '0') --end;
    return end >= 2 && text_[end - 1] == '0' && text_[end - 2] == '-';
  }

  std::string_view text_;
  const char* const* read_up_to_;
  Settings settings_;
  State state_ = State::Start;
  State parent_ = State::Object;
  std::size_t field_ = kUnknown;
  std::size_t next_index_ = 0;
  std::size_t skip_depth_ = 0;
  std::array<bool, kFieldCount> seen_{};
};

}  // namespace

std::optional<Settings> parse_settings(std::string_view text) {
  // nlohmann would skip a byte-order mark, and it takes a NUL byte for the end
  // of the text; a raw NUL is valid nowhere in JSON.
  if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos) return std::nullopt;
  const char* read_up_to = text.data();
  Reader reader(text, &read_up_to);
  try {
    Json::sax_parse(TrackedIterator(text.data(), &read_up_to), TrackedIterator(text.data() + text.size(), &read_up_to),
                    &reader, nlohmann::json::input_format_t::json, /*strict=*/true);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
  return reader.result();
}

}  // namespace ondrel
