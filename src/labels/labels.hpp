#pragma once
// The interface texts of both languages and the welcome documents.
#include <array>
#include <string_view>

#include "model/app.hpp"

namespace ondrel {

// The entries by name, in the order of label_list.inc.
namespace label {
enum Id : std::size_t {
#define X(name, english, chinese) name,
#include "labels/label_list.inc"
#undef X
  kCount
};
}  // namespace label

inline constexpr std::size_t kLabelCount = label::kCount;
using Labels = std::array<std::string_view, kLabelCount>;

extern const Labels labels_en;
extern const Labels labels_zh;
extern const std::string_view welcome_en;
extern const std::string_view welcome_zh;

const Labels& labels_for(Language language);
std::string_view welcome_for(Language language);

}  // namespace ondrel
