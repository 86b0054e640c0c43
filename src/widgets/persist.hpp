#pragma once
#include "model/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

// After a change of a preference: writes the whole settings file and asks
// for another frame, in which the change is applied.
void persist_settings(const Settings& settings, ui::Context& ctx);

}  // namespace ondrel
