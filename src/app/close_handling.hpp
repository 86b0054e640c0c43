#pragma once
// The last step of every frame: a close request with unsaved changes is
// refused and the unsaved-changes modal opens instead; New and Open held
// back for unsaved changes (App::pending_command) ask with the same modal.
#include "model/app.hpp"
#include "ui/context.hpp"

namespace ondrel {

void handle_close(App& app, ui::Context& ctx);

}  // namespace ondrel
