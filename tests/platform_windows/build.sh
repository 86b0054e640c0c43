#!/usr/bin/env bash
# Cross-builds the Windows platform layer's tests with mingw-w64 into the
# folder given (default build/windows). The file is not named *_test.cpp so
# the Linux build's test glob leaves it alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build/windows}"
cxx="${CXX_MINGW:-x86_64-w64-mingw32-g++-posix}"
mkdir -p "$out"

flags=(-std=c++20 -O1 -Wall -Wextra -Wno-missing-field-initializers -Werror -I"$root/src")
sources=(
  "$root/src/platform/platform_common.cpp"
  "$root/src/platform/save_notes.cpp"
  "$root/src/platform/platform_windows.cpp"
  "$root/src/text/utf8.cpp"
  "$root/tests/platform_windows/windows_layer_tests.cpp"
)

# One compiler per source, side by side.
pids=()
for source in "${sources[@]}"; do
  "$cxx" "${flags[@]}" -c "$source" -o "$out/$(basename "$source" .cpp).o" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ "$status" -eq 0 ] || exit 1

# Static, so Wine needs no MinGW runtime DLLs beside the program.
objects=()
for source in "${sources[@]}"; do objects+=("$out/$(basename "$source" .cpp).o"); done
"$cxx" -static -o "$out/windows_layer_tests.exe" "${objects[@]}" -lole32 -lshell32 -luuid -ladvapi32
