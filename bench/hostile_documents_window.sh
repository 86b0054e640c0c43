#!/usr/bin/env bash
# Documents whose tables would cost far more than their text, in the real
# program under Xvfb with the preview shown (a benchmark, not a test): each
# is opened through the file dialog, takes one typed key, is saved and the
# window closed. For each step its time until the program is idle again,
# and the program's CPU time for the key; the peak resident set of the
# whole run and the proportional set once the key is taken.
# Usage: bash bench/hostile_documents_window.sh PATH/TO/ondrel
set -euo pipefail

PROGRAM=$(realpath "${1:?path of the ondrel program}")
source "$(dirname "$0")/window_bench_lib.sh"

python3 - "$WORK" <<'PY'
import sys
work = sys.argv[1]
def table(rows):
    row = "".join("|%d" % (c % 10) for c in range(64)) + "|\n"
    return "|h" * 64 + "|\n" + "|-" * 64 + "|\n" + row * rows
docs = {
    "form-feed-rows": "|a" * 1000 + "|\n" + "|-" * 1000 + "|\n" + "x\n\f\n" * 5000,
    "alternating-paragraph": "x\n" + "|a|b|c|\n|-|-|\n" * 4000,
    "table-100000-rows": table(100000),
    "table-4686-rows": table(4686),  # the largest kept as a table
}
for name, text in docs.items():
    open("%s/%s.md" % (work, name), "w").write(text)
PY

now() { date +%s.%N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Waits until process $1 used at most one tick of CPU in half a second;
# prints the seconds from $2 to the end of its last tenth of a second that
# was busy for more than a fifth (the caret's blinking, for 5 s after a
# key, is not).
wait_idle() {
  local samples=() busy_at
  busy_at=$2
  samples+=("$(cpu_ticks "$1")")
  for _ in $(seq 1 600); do
    sleep 0.1
    samples+=("$(cpu_ticks "$1")")
    local n=${#samples[@]}
    if ((samples[n - 1] - samples[n - 2] > 2)); then busy_at=$(now); fi
    if ((n > 5 && samples[n - 1] - samples[n - 6] <= 1)); then break; fi
  done
  echo "$busy_at - $2" | bc
}

measure() {
  local name=$1 start ticks
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/config/ondrel"
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_STATE_HOME=$WORK/home/state
  printf '{"font_family":"system","font_size":16.0,"theme":"light","show_file_panel":false,"show_outline_panel":false,"show_preview_panel":true,"language":"en"}' \
    >"$XDG_CONFIG_HOME/ondrel/settings.json"
  "$PROGRAM" >/dev/null 2>&1 &
  APP_PID=$!
  find_window Ondrel
  sleep 1
  wait_idle "$APP_PID" "$(now)" >/dev/null
  # The file dialog answered as answer_dialog does, the clock started at
  # the last key.
  xdotool windowactivate --sync "$WINDOW" key --clearmodifiers ctrl+o
  local dialog
  dialog=$(find_dialog "Open File")
  sleep 0.5
  xdotool windowactivate --sync "$dialog" key --clearmodifiers ctrl+l
  sleep 0.3
  xdotool type --delay 20 "$WORK/$name.md"
  sleep 0.3
  start=$(now)
  xdotool key --clearmodifiers Return
  local open_s key_s save_s close_s key_cpu pss
  open_s=$(wait_idle "$APP_PID" "$start")
  xdotool mousemove --window "$WINDOW" 500 200 click 1
  wait_idle "$APP_PID" "$(now)" >/dev/null
  ticks=$(cpu_ticks "$APP_PID")
  start=$(now)
  xdotool type --window "$WINDOW" y
  key_s=$(wait_idle "$APP_PID" "$start")
  key_cpu=$(echo "($(cpu_ticks "$APP_PID") - $ticks) / 100" | bc -l)
  pss=$(awk '/^Pss:/ {printf "%.0f", $2 / 1024}' "/proc/$APP_PID/smaps_rollup")
  start=$(now)
  xdotool key --window "$WINDOW" --clearmodifiers ctrl+s
  save_s=$(wait_idle "$APP_PID" "$start")
  local peak
  peak=$(awk '/^VmHWM:/ {printf "%.0f", $2 / 1024}' "/proc/$APP_PID/status")
  start=$(now)
  xdotool windowactivate --sync "$WINDOW" key --clearmodifiers alt+F4
  for _ in $(seq 1 300); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.05
  done
  close_s=$(echo "$(now) - $start" | bc)
  if kill -0 "$APP_PID" 2>/dev/null; then close_s="(still open)"; kill "$APP_PID"; fi
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
  printf '%s (%s KB): open %.2f s, key %.2f s (CPU %.2f s), save %.2f s, close %s s; PSS %s MB, peak RSS %s MB\n' \
    "$name" "$(($(stat -c %s "$WORK/$name.md") / 1000))" "$open_s" "$key_s" "$key_cpu" "$save_s" "$close_s" "$pss" "$peak"
}

for name in form-feed-rows alternating-paragraph table-100000-rows table-4686-rows; do measure "$name"; done
