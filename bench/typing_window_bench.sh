#!/usr/bin/env bash
# Typing in the real window under Xvfb (a benchmark, not a test): 50
# characters typed at 20 per second into a 1 MB document, with the preview
# off and on, and the same typing into a bare OpenGL window (one textured
# quad, redrawn once per key), the floor for any GL program here, measured
# the same way in the same run, before and after the program.
#
# For each: the time from a key to the first changed pixels of the window,
# the CPU time of the whole process per character, and its CPU time in the
# first second after the typing, in the three seconds after that, and from
# 6 to 10 s after it, once the caret has stopped blinking. For the
# program also, from its frame log: the delay from key to the frame that
# took it, the time until the preview shows the final text, and the longest
# frame's GUI-thread time.
# Usage: bash bench/typing_window_bench.sh build/bench/ondrel_frame_log [build/bench/bare_gl_window]
# (ondrel_frame_log is the program with a frame log; its one argument names the log file.)
set -euo pipefail
PROGRAM=$(realpath "${1:?path of ondrel_frame_log}")
BARE=$(realpath "${2:-$(dirname "$PROGRAM")/bare_gl_window}")
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/window_bench_lib.sh"
g++ -O2 -std=c++20 -o "$WORK/probe" "$HERE/typing_probe.cpp" -lX11 -lXtst -lXdamage
make_document "$WORK/doc.md" 1000000

stop_app() {
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
}

bare_window() {
  "$BARE" >/dev/null 2>&1 &
  APP_PID=$!
  find_window "Bare GL window"
  xdotool windowactivate --sync "$WINDOW"
  sleep 1
  echo "bare GL window: $("$WORK/probe" "$WINDOW" "$APP_PID" 50 20)"
  stop_app
}

program() {
  local preview=$1
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/config/ondrel"
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_STATE_HOME=$WORK/home/state
  printf '{"font_family":"system","font_size":16.0,"theme":"light","show_file_panel":false,"show_outline_panel":false,"show_preview_panel":%s,"language":"en"}' \
    "$preview" >"$XDG_CONFIG_HOME/ondrel/settings.json"
  "$PROGRAM" "$WORK/frames" >"$WORK/stdout" 2>"$WORK/stderr" &
  APP_PID=$!
  find_window Ondrel
  sleep 1.5
  xdotool windowactivate --sync "$WINDOW"
  xdotool mousemove --window "$WINDOW" 500 200 click 1
  sleep 0.3
  # The document goes in through the clipboard: select all, paste.
  xclip -selection clipboard -i <"$WORK/doc.md"
  xdotool key --clearmodifiers ctrl+a ctrl+v
  for _ in $(seq 1 100); do
    last=$(tail -n 1 "$WORK/frames" 2>/dev/null || true)
    size=$(echo "$last" | awk '{print $4}')
    parsed=$(echo "$last" | awk '{print $5}')
    [ "${size:-0}" -gt 900000 ] && [ "$parsed" = 1 ] && break
    sleep 0.1
  done
  xdotool key --clearmodifiers ctrl+Home
  # The pointer out of the way, so no hover changes while typing.
  xdotool mousemove 1590 990
  sleep 1
  local start_line
  start_line=$(wc -l <"$WORK/frames")
  echo "Ondrel, 1 MB, preview $preview: $("$WORK/probe" "$WINDOW" "$APP_PID" 50 20 "$WORK/sent")"
  tail -n +"$((start_line + 1))" "$WORK/frames" >"$WORK/run"
  stop_app
  python3 - "$WORK/sent" "$WORK/run" <<'PY'
import sys, statistics
sent = [float(l) for l in open(sys.argv[1])]
frames = [l.split() for l in open(sys.argv[2])]
frames = [(float(f[0]), float(f[1]), int(f[2]), int(f[3]), int(f[4])) for f in frames]
latencies, k = [], 0
for end, cpu, chars, size, parsed in frames:
    for _ in range(chars):
        if k < len(sent):
            latencies.append((end - sent[k]) * 1e3)
            k += 1
last_key_frame = next((i for i, f in enumerate(frames) if sum(x[2] for x in frames[:i + 1]) >= len(sent)), None)
preview = None
if last_key_frame is not None:
    for end, cpu, chars, size, parsed in frames[last_key_frame:]:
        if parsed:
            preview = (end - sent[-1]) * 1e3
            break
line = f"  keys taken {len(latencies)} of {len(sent)}"
if latencies:
    line += f"; key to frame: median {statistics.median(latencies):.1f} ms, max {max(latencies):.1f} ms"
line += f"; preview final {preview:.1f} ms after the last key" if preview is not None else "; preview never caught up"
line += f"; frames built {len(frames)} ({len(frames) / len(sent):.1f} per key), longest GUI-thread frame {max(f[1] for f in frames):.1f} ms"
print(line)
PY
}

bare_window
program false
program true
bare_window
