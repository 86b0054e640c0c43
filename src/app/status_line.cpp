#include "app/status_line.hpp"

namespace ondrel {

void status_line(ui::Context&, const App&, const Labels&, const Palette&) {}

}  // namespace ondrel
