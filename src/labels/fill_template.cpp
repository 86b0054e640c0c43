/*
 * Substitutes one argument into a label template at its first {} placeholder.
 */
#include "labels/fill_template.hpp"

namespace ondrel {

std::string fill_template(std::string_view templ, std::string_view argument) {
  const std::size_t at = templ.find("{}");
  if (at == std::string_view::npos) return std::string(templ);
  std::string out;
  // The size is exact: the two placeholder bytes go out and the argument comes in.
  out.reserve(templ.size() - 2 + argument.size());
  out.append(templ.substr(0, at));
  out.append(argument);
  out.append(templ.substr(at + 2));
  return out;
}

}  // namespace ondrel
