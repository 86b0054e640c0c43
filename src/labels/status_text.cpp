#include "labels/status_text.hpp"

#include "labels/fill_template.hpp"

namespace ondrel {

std::string status_text(const StatusMessage& status, const Labels& labels) {
  // The later kinds' labels come after the others, not among the first eleven.
  const std::string_view label = status.kind == StatusMessage::TablesTooLarge ? labels[label::kTablesTooLarge]
                                                                              : labels[label::kStatusFirst + status.kind];
  if (status.kind == StatusMessage::Ready || status.kind == StatusMessage::NewDocument ||
      status.kind == StatusMessage::TablesTooLarge) {
    return std::string(label);
  }
  return fill_template(label, status.text);
}

}  // namespace ondrel
