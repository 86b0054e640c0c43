#pragma once
// The default horizontal separator: a thin line across the width available,
// in the middle of a short strip of its own.
#include "ui/context.hpp"

namespace ui {

inline constexpr float kSeparatorSpacing = 6.0f;

void separator(Context& ctx);

}  // namespace ui
