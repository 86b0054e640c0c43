// Ondrel's way in and out: the window's options, the shell, the exit code.
#include <cstdio>

#include "app/ondrel_app.hpp"

int main() {
  const auto error = ui::run_native(ondrel::window_options(), ondrel::create_app);
  if (error) {
    std::fprintf(stderr, "Error: %s\n", error->c_str());
    return 1;
  }
  return 0;
}
