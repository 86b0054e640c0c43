# Shared by the real-window benchmarks: re-runs the script inside Xvfb with
# openbox, a work folder cleaned up at exit, the everyday Markdown they type
# into, and finding a window. Source it after setting the script's arguments.
set -euo pipefail

if [ -z "${ONDREL_IN_XVFB:-}" ]; then
  ONDREL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi

WORK=$(mktemp -d)
APP_PID=""
CLIP_PID=""
cleanup() {
  if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null || true; fi
  if [ -n "$CLIP_PID" ]; then kill "$CLIP_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 MESA_SHADER_CACHE_DIR=$WORK/shader-cache
openbox --sm-disable >/dev/null 2>&1 &

# Everyday Markdown of at least the given size in bytes, written to $1.
make_document() {
  python3 - "$1" "$2" <<'PY'
import sys
chunk = ("## Section heading with `code`\n\nA paragraph with *emphasis*, **strong text** and a [link](https://example.org).\n"
         "It goes on over a second line with more plain words to read.\n\n- first item\n- second item\n\n"
         "| name | value |\n|------|-------|\n| alpha | 1 |\n\n> A quoted paragraph.\n\n```\nint main() {}\n```\n\n")
size = int(sys.argv[2])
open(sys.argv[1], "w").write(chunk * (size // len(chunk) + 1))
PY
}

source "$(dirname "${BASH_SOURCE[0]}")/../tests/window/x_windows.sh"
