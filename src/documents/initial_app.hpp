#pragma once
#include "model/app.hpp"

namespace ondrel {

// The application state as the program starts: the settings loaded, the
// palette resolved and the welcome document of the interface language in the
// editor. Writes nothing.
App initial_app();

}  // namespace ondrel
