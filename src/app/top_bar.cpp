#include "app/top_bar.hpp"

namespace ondrel {

void top_bar_row(ui::Context&, const Palette&, bool, const Labels&, App&) {}

}  // namespace ondrel
