/*
 * Decodes, encodes, validates and measures UTF-8 byte strings, all resting on one check of a
 * well-formed sequence's length. Decoding turns each malformed byte into U+FFFD and steps one
 * byte, so counting, offsets and trimming never stall on bad input. Trimming and ASCII case
 * folding work on views without copying.
 */
#include "text/utf8.hpp"

namespace ondrel::utf8 {

namespace {

// Length of a well-formed sequence starting at `pos`, or 0.
std::size_t sequence_length(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  auto cont = [&](std::size_t i) {
    // A continuation byte has the form 10xxxxxx, and reading past the text's end counts as
    // missing.
    return pos + i < s.size() && (static_cast<unsigned char>(s[pos + i]) & 0xC0) == 0x80;
  };
  if (b0 < 0x80) return 1;
  // Lead bytes 0xC0 and 0xC1 could only encode values below 0x80, so they fall through to 0, as do
  // bare continuation bytes and 0xF5 upward.
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    const auto b1 = static_cast<unsigned char>(s[pos + 1]);
    if (b0 == 0xE0 && b1 < 0xA0) return 0;   // overlong
    if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    const auto b1 = static_cast<unsigned char>(s[pos + 1]);
    if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

char32_t decode(std::string_view s, std::size_t& pos) {
  const std::size_t n = sequence_length(s, pos);
  const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[pos + i])); };
  char32_t c;
  switch (n) {
    case 1: c = b(0); break;
    // Bytes C3 A9 give ((0x03) << 6) | 0x29 = 0xE9.
    case 2: c = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F); break;
    case 3: c = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F); break;
    case 4: c = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F); break;
    // Any malformed or truncated start consumes a single byte, so the next call retries at the
    // following byte.
    default: pos += 1; return kReplacement;
  }
  pos += n;
  return c;
}

void append(std::string& out, char32_t c) {
  // Values beyond U+10FFFF and surrogates are written as U+FFFD's three bytes instead.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // For U+00E9 this writes 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode(char32_t c) {
  std::string out;
  append(out, c);
  return out;
}

bool is_valid(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t n = sequence_length(s, pos);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

std::string sanitize(std::string_view s) {
  // Valid input is copied unchanged; otherwise every bad byte becomes three bytes, hence the small
  // headroom in the reserve.
  if (is_valid(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t pos = 0; pos < s.size();) append(out, decode(s, pos));
  return out;
}

std::size_t count_chars(std::string_view s) {
  std::size_t count = 0;
  // An invalid byte counts as one character, matching what decode and byte_offset step over.
  for (std::size_t pos = 0; pos < s.size(); ++count) decode(s, pos);
  return count;
}

std::size_t byte_offset(std::string_view s, std::size_t index) {
  std::size_t pos = 0;
  // Stops at the end of the text, so an index past the last character gives s.size().
  for (std::size_t i = 0; i < index && pos < s.size(); ++i) decode(s, pos);
  return pos;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_white_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    if (!is_white_space(decode(s, next))) break;
    begin = next;
  }
  std::size_t end = s.size();
  while (end > begin) {
    // Step back to the start of the last character.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    // The back step covers at most three continuation bytes and never passes `begin`.
    std::size_t probe = start;
    const char32_t c = decode(s, probe);
    // If decoding from that start does not end exactly at `end`, as with stray continuation bytes,
    // trimming stops there.
    if (probe != end || !is_white_space(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

bool equals_ascii_folded(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Only the bytes A to Z are folded; bytes of multibyte characters must match exactly.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace ondrel::utf8
