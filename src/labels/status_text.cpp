#include "labels/status_text.hpp"

#include "labels/fill_template.hpp"

namespace ondrel {

std::string status_text(const StatusMessage& status, const Labels& labels) {
  const std::string_view label = labels[label::kStatusFirst + status.kind];
  if (status.kind == StatusMessage::Ready || status.kind == StatusMessage::NewDocument) return std::string(label);
  return fill_template(label, status.text);
}

}  // namespace ondrel
