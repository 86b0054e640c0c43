#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the core and the
# headless toolkit tests, then the real-window tests under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 600
bash scripts/test-windows.sh
