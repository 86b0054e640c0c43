#pragma once
// Readable failures: gtest would otherwise print runs as raw bytes.
#include <ostream>

#include "model/inline_runs.hpp"

namespace ondrel {

inline void PrintTo(const Span& span, std::ostream* out) {
  *out << '"' << span.text << '"';
  if (span.link) *out << "->\"" << *span.link << '"';
  if (span.bold) *out << " bold";
  if (span.italic) *out << " italic";
  if (span.code) *out << " code";
}

}  // namespace ondrel
