# Shared by the real-window tests: a private home, an X server with a window
# manager, and helpers to find the program's window and wait for things.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_windows.sh"

ONDREL_BIN=${1:?path of the ondrel program}
WORK=$(mktemp -d)
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_STATE_HOME=$WORK/state
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME"
APP_PID=""

cleanup() {
  if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then kill -9 "$APP_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Re-runs this script inside Xvfb with openbox, unless that is done already.
ensure_display() {
  if [ -z "${ONDREL_IN_XVFB:-}" ]; then
    ONDREL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
  fi
  openbox --sm-disable >/dev/null 2>&1 &
  sleep 1
}

# Writes the settings the program starts with: the light theme, English, and
# the panels named (file, outline, preview) switched on.
write_settings() {
  local file=false outline=false preview=false panel
  for panel in "$@"; do
    case $panel in
      file) file=true ;;
      outline) outline=true ;;
      preview) preview=true ;;
      *) fail "no panel named $panel" ;;
    esac
  done
  mkdir -p "$XDG_CONFIG_HOME/ondrel"
  printf '{"font_family":"system","font_size":16,"theme":"light","show_file_panel":%s,"show_outline_panel":%s,"show_preview_panel":%s,"language":"en"}\n' \
    "$file" "$outline" "$preview" >"$XDG_CONFIG_HOME/ondrel/settings.json"
}

start_app() {
  "$ONDREL_BIN" >"$WORK/stdout" 2>"$WORK/stderr" &
  APP_PID=$!
  # The window is mapped with its first complete frame.
  find_window Ondrel || fail "no window titled Ondrel appeared"
  # Let the first frames (fonts, style) settle.
  sleep 1
}

inner_size() {
  xwininfo -id "$WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Waits up to $1 seconds for the program to end; sets EXIT_CODE to its exit
# code, or to "running" when it did not end.
wait_exit() {
  local limit=$(( ${1:-10} * 10 ))
  EXIT_CODE=running
  for _ in $(seq 1 "$limit"); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      EXIT_CODE=0
      wait "$APP_PID" || EXIT_CODE=$?
      APP_PID=""
      return 0
    fi
    sleep 0.1
  done
}
