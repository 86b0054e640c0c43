#!/usr/bin/env bash
# Memory of the real program under Xvfb with a large document open and idle,
# measured from outside: for 1 MB and 10 MB of Markdown, with the preview off
# and on, the document is pasted into the editor (select all, paste) or
# opened through the system's file dialog (Ctrl+O, its location typed), and
# once the program is idle its proportional and resident set sizes and its
# anonymous memory are read. One instance runs at a time.
# Usage: bash bench/document_memory.sh PATH/TO/ondrel
set -euo pipefail

PROGRAM=$(realpath "${1:?path of the ondrel program}")
source "$(dirname "$0")/window_bench_lib.sh"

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

# $1 bytes, $2 the preview shown (true/false), $3 how the document comes in
# (paste/open).
measure() {
  local size=$1 preview=$2 road=$3
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/config/ondrel"
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_STATE_HOME=$WORK/home/state
  printf '{"font_family":"system","font_size":16.0,"theme":"light","show_file_panel":false,"show_outline_panel":false,"show_preview_panel":%s,"language":"en"}' \
    "$preview" >"$XDG_CONFIG_HOME/ondrel/settings.json"
  make_document "$WORK/doc.md" "$size"
  "$PROGRAM" >/dev/null 2>&1 &
  APP_PID=$!
  find_window Ondrel
  sleep 1
  if [ "$road" = paste ]; then
    xclip -selection clipboard -i "$WORK/doc.md" &
    CLIP_PID=$!
    sleep 0.5
    xdotool windowactivate --sync "$WINDOW"
    xdotool mousemove --window "$WINDOW" 500 200 click 1
    xdotool key --clearmodifiers ctrl+a ctrl+v
  else
    xdotool windowactivate --sync "$WINDOW" key --clearmodifiers ctrl+o
    answer_dialog "Open File" "$WORK/doc.md"
  fi
  sleep 2
  wait_idle "$APP_PID"
  read -r pss rss anon < <(memory "$APP_PID")
  echo "$((size / 1000000)) MB $road, preview $preview: PSS $pss MB, RSS $rss MB, anonymous $anon MB"
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
  if [ -n "$CLIP_PID" ]; then kill "$CLIP_PID" 2>/dev/null || true; fi
  CLIP_PID=""
}

for road in paste open; do
  for size in 1000000 10000000; do
    for preview in false true; do measure "$size" "$preview" "$road"; done
  done
done
