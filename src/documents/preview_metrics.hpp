#pragma once
// The preview's sizes and marker texts, worked out from the body size so
// that a change of the body size re-flows everything at once.
#include <cstddef>
#include <string>

namespace ondrel {

// Heading levels 1 to 6 stand 15, 12.5, ... 2.5 points above the body size.
float heading_size(float body_size, unsigned level);

// "1.", "2.", ... for ordered lists (always counted from 1, whatever number
// the list starts at in the source), "•" otherwise.
std::string list_marker(bool ordered, std::size_t number);

inline constexpr float kCodeBlockScale = 0.9f;
inline constexpr float kInlineCodeScale = 0.92f;
inline constexpr float kTableCellScale = 0.95f;
inline constexpr float kPictureMaxWidth = 720.0f;

}  // namespace ondrel
