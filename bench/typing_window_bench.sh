#!/usr/bin/env bash
# Typing in the real window under Xvfb (a benchmark, not a test): a 1 MB
# document with the preview on, 50 characters typed at 20 per second. The
# program logs its frames (ONDREL_FRAME_LOG); from that and the time each key
# was sent this reports the delay from key to the frame that took it (the
# drawing and buffer swap after the frame are not in it), the time until the
# preview shows the final text, and the longest frame's GUI-thread time.
# Usage: bash bench/typing_window_bench.sh build/ondrel
set -euo pipefail
BIN=$(realpath "${1:?path of the ondrel program}")
if [ -z "${ONDREL_IN_XVFB:-}" ]; then
  ONDREL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi
WORK=$(mktemp -d)
APP_PID=""
cleanup() {
  if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_STATE_HOME=$WORK/state
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_CONFIG_HOME/ondrel"
printf '{"font_family":"system","font_size":16.0,"theme":"light","show_file_panel":false,"show_outline_panel":false,"show_preview_panel":true,"language":"en"}' \
  >"$XDG_CONFIG_HOME/ondrel/settings.json"
openbox --sm-disable >/dev/null 2>&1 &

# About 1 MB of everyday Markdown.
python3 - "$WORK/doc.md" <<'PY'
import sys
chunk = ("## Section heading with `code`\n\nA paragraph with *emphasis*, **strong text** and a [link](https://example.org).\n"
         "It goes on over a second line with more plain words to read.\n\n- first item\n- second item\n\n"
         "| name | value |\n|------|-------|\n| alpha | 1 |\n\n> A quoted paragraph.\n\n```\nint main() {}\n```\n\n")
text = ""
while len(text) < 1_000_000: text += chunk
open(sys.argv[1], "w").write(text)
PY

ONDREL_FRAME_LOG=$WORK/frames "$BIN" >"$WORK/stdout" 2>"$WORK/stderr" &
APP_PID=$!
WINDOW=""
for _ in $(seq 1 100); do
  WINDOW=$(xdotool search --pid "$APP_PID" --name '^Ondrel$' 2>/dev/null | head -n 1 || true)
  [ -n "$WINDOW" ] && break
  sleep 0.1
done
[ -n "$WINDOW" ] || { echo "no window" >&2; exit 1; }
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
sleep 1
start_line=$(wc -l <"$WORK/frames")

: >"$WORK/sent"
t0=$(date +%s.%N)
for i in $(seq 0 49); do
  # Every 50 ms from t0, whatever each xdotool call took.
  target=$(echo "$t0 + $i * 0.05" | bc -l)
  now=$(date +%s.%N)
  wait_s=$(echo "$target - $now" | bc -l)
  if [ "$(echo "$wait_s > 0" | bc -l)" = 1 ]; then sleep "$wait_s"; fi
  date +%s.%N >>"$WORK/sent"
  xdotool key --clearmodifiers x
done
sleep 1.5

tail -n +"$((start_line + 1))" "$WORK/frames" >"$WORK/run"
python3 - "$WORK/sent" "$WORK/run" <<'PY'
import sys, statistics
sent = [float(l) for l in open(sys.argv[1])]
frames = [l.split() for l in open(sys.argv[2])]
frames = [(float(f[0]), float(f[1]), int(f[2]), int(f[3]), int(f[4])) for f in frames]
seen, latencies, k = 0, [], 0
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
print(f"keys sent {len(sent)}, taken {len(latencies)}")
if latencies:
    print(f"key to frame: median {statistics.median(latencies):.1f} ms, max {max(latencies):.1f} ms")
print(f"preview shows the final text {preview:.1f} ms after the last key" if preview is not None else "preview never caught up")
print(f"longest frame (GUI thread): {max(f[1] for f in frames):.1f} ms over {len(frames)} frames")
PY
