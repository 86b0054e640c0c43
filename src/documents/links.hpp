#pragma once
// Links clicked in the preview. Only web and mail links leave the program:
// a document must not be able to start other programs through odd schemes
// (file:, javascript:, custom handlers).
#include <string>
#include <string_view>

namespace ondrel {

// http, https and mailto, the scheme in any letter case.
bool is_openable_link(std::string_view url);

// Hands an openable link to the system's opener, its scheme in lower case;
// does nothing with any other.
void open_link(const std::string& url);

}  // namespace ondrel
