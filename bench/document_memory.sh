#!/usr/bin/env bash
# Memory of the real program under Xvfb with a large document open and idle,
# measured from outside: for 1 MB and 10 MB of Markdown, with the preview off
# and on, the document is pasted into the editor (select all, paste), and
# once the program is idle its proportional and resident set sizes and its
# anonymous memory are read. One instance runs at a time.
# Usage: bash bench/document_memory.sh PATH/TO/ondrel
set -euo pipefail

if [ -z "${ONDREL_IN_XVFB:-}" ]; then
  ONDREL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi

PROGRAM=$(realpath "${1:?path of the ondrel program}")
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

# Everyday Markdown of the given size (the typing benchmark's text).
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

# "PSS RSS anonymous" in MB of process $1.
memory() {
  awk '/^Pss:/ {p=$2} /^Rss:/ {r=$2} /^Anonymous:/ {a=$2} END {printf "%.1f %.1f %.1f\n", p/1024, r/1024, a/1024}' \
    "/proc/$1/smaps_rollup"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Waits until process $1 used no CPU for two seconds in a row.
wait_idle() {
  local last now
  last=$(cpu_ticks "$1")
  for _ in $(seq 1 60); do
    sleep 2
    now=$(cpu_ticks "$1")
    [ "$now" = "$last" ] && return 0
    last=$now
  done
}

measure() {
  local size=$1 preview=$2
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/config/ondrel"
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_STATE_HOME=$WORK/home/state
  printf '{"font_family":"system","font_size":16.0,"theme":"light","show_file_panel":false,"show_outline_panel":false,"show_preview_panel":%s,"language":"en"}' \
    "$preview" >"$XDG_CONFIG_HOME/ondrel/settings.json"
  make_document "$WORK/doc.md" "$size"
  "$PROGRAM" >/dev/null 2>&1 &
  APP_PID=$!
  local window=""
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --pid "$APP_PID" --name '^Ondrel$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window" >&2; exit 1; }
  sleep 1
  xclip -selection clipboard -i "$WORK/doc.md" &
  CLIP_PID=$!
  sleep 0.5
  xdotool windowactivate --sync "$window"
  xdotool mousemove --window "$window" 500 200 click 1
  xdotool key --clearmodifiers ctrl+a ctrl+v
  sleep 2
  wait_idle "$APP_PID"
  read -r pss rss anon < <(memory "$APP_PID")
  echo "$((size / 1000000)) MB, preview $preview: PSS $pss MB, RSS $rss MB, anonymous $anon MB"
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
  kill "$CLIP_PID" 2>/dev/null || true
  CLIP_PID=""
}

for size in 1000000 10000000; do
  for preview in false true; do measure "$size" "$preview"; done
done
