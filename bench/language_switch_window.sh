#!/usr/bin/env bash
# Real-window benchmark (not a test): from a fresh start in English, a click
# on the 中文 pill of the settings window, with the window's pixels polled
# every 10 ms from the click on. Reports when the final (Chinese) picture
# first showed and how many other pictures showed on the way (each written
# out to look at: a stand-in glyph or an empty window would be one). Done
# twice: on a fresh start, and after the body size slider was dragged across
# its whole range.
#   bash bench/language_switch_window.sh build/ondrel [OUT_DIR]
set -euo pipefail

BIN=$(realpath "${1:?path of the ondrel program}")
HERE=$(dirname "$(realpath "$0")")
if [ -z "${ONDREL_IN_XVFB:-}" ]; then
  ONDREL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi
OUT=${2:-$(mktemp -d)}
WORK=$(mktemp -d)
APP=""
cleanup() {
  if [ -n "$APP" ]; then kill "$APP" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
c++ -O2 -std=c++17 -o "$WORK/poll" "$HERE/window_poll.cpp" -lX11 -lXext -lXtst
openbox --sm-disable >/dev/null 2>&1 &
sleep 1

# Window coordinates of the default 1180x780 window with the settings
# window at its first place (fresh state folder).
PILL_X=507 PILL_Y=387            # 中文
SLIDER_Y=212 SLIDER_MIN=411 SLIDER_MAX=531 SLIDER_16=451

for run in fresh sizes; do
  export HOME=$WORK/$run/home XDG_CONFIG_HOME=$WORK/$run/config XDG_STATE_HOME=$WORK/$run/state
  mkdir -p "$HOME" "$OUT/$run"
  "$BIN" >"$WORK/$run.out" 2>&1 &
  APP=$!
  WIN=""
  for _ in $(seq 1 100); do
    WIN=$(xdotool search --pid "$APP" --name '^Ondrel$' 2>/dev/null | head -n 1 || true)
    [ -n "$WIN" ] && break
    sleep 0.1
  done
  [ -n "$WIN" ] || { echo "no window" >&2; exit 1; }
  sleep 1.5
  xdotool windowfocus --sync "$WIN" >/dev/null 2>&1 || true
  xdotool key --window "$WIN" ctrl+comma
  sleep 1
  if [ "$run" = sizes ]; then
    xdotool mousemove --window "$WIN" "$SLIDER_16" "$SLIDER_Y" mousedown 1
    for x in $(seq "$SLIDER_16" -4 "$SLIDER_MIN") $(seq "$SLIDER_MIN" 4 "$SLIDER_MAX") $(seq "$SLIDER_MAX" -4 "$SLIDER_16"); do
      xdotool mousemove --window "$WIN" "$x" "$SLIDER_Y"
      sleep 0.03
    done
    xdotool mouseup 1
    sleep 1
  fi
  echo "$run: $("$WORK/poll" "$WIN" "$PILL_X" "$PILL_Y" 4000 "$OUT/$run" || echo "poll failed: $?")"
  kill "$APP" 2>/dev/null || true
  wait "$APP" 2>/dev/null || true
  APP=""
done
echo "pictures in $OUT"
