#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the core and the
# headless toolkit tests, then the real-window tests under Xvfb. Then the
# same tests once more in the checking build (build-sanitize/: sanitizers,
# asserts on, warnings as errors), all but the real-window ones.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 600
bash scripts/test-windows.sh

cmake -S . -B build-sanitize -G Ninja -DONDREL_SANITIZE=ON -DONDREL_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize --parallel "$jobs"
ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" --timeout 900 -LE window
