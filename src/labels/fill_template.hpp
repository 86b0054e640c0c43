#pragma once
#include <string>
#include <string_view>

namespace ondrel {

// The template with its first "{}" replaced by `argument`; the rest, and
// anything inside the argument, is copied unchanged.
std::string fill_template(std::string_view templ, std::string_view argument);

}  // namespace ondrel
