#pragma once
// A link in text: the label in the style's hyperlink colour, underlined
// while the pointer is over it, with the pointing hand. It flows through a
// wrapping row like other text (see flow_text.hpp); all of its pieces light
// up together. What a click does is the caller's: the toolkit opens nothing.
// The destination shows as hover text only when the style asks for it.
#include <string_view>

#include "ui/context.hpp"
#include "ui/response.hpp"
#include "ui/toolkit_style.hpp"

namespace ui {

// `id` 0 takes an automatic one; give a fixed id where the number of widgets
// drawn before the link can change from frame to frame.
Response hyperlink(Context& ctx, std::string_view text, std::string_view destination, const FontSpec& font,
                   ImGuiID id = 0);

}  // namespace ui
