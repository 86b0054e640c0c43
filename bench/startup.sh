#!/usr/bin/env bash
# Start-up time and memory of the real program under Xvfb, measured from
# outside: for each of N starts (default 10) the time until the window is
# mapped and until it first shows a painted frame, and the proportional and
# resident set sizes 3 s after the start (welcome document, no other
# instance), and the CPU time used until the first painted frame, which a
# loaded machine does not stretch; then once more with a 1 MB document pasted into the editor.
# Each start follows one of the bare GL window (bench/bare_gl_window, the
# floor of any OpenGL program here), so the first painted frame is also
# given as its lead over that window's in the same run.
# Usage: bench/startup.sh PATH/TO/ondrel [N] [PATH/TO/bare_gl_window]
set -euo pipefail

if [ -z "${ONDREL_IN_XVFB:-}" ]; then
  ONDREL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi

PROGRAM=$(realpath "${1:?path of the ondrel program}")
RUNS=${2:-10}
BARE=$(realpath "${3:-$(dirname "$PROGRAM")/bench/bare_gl_window}")
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/probe" "$HERE/startup_probe.c" -lX11
# The renderer's compiled shaders are kept between starts, as on a desktop.
export MESA_SHADER_CACHE_DIR=$WORK/shader-cache

fresh_home() {
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home"
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_STATE_HOME=$WORK/home/state
  export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
}

# "PSS RSS" in MB of process $1.
memory() {
  awk '/^Pss:/ {p=$2} /^Rss:/ {r=$2} END {printf "%.1f %.1f\n", p/1024, r/1024}' "/proc/$1/smaps_rollup"
}

median() { sort -n | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else printf "%.1f\n", (v[NR/2]+v[NR/2+1])/2}'; }

stop() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
}

# One start that is not counted fills the shader cache.
fresh_home
read -r _ _ _ pid < <("$WORK/probe" Ondrel "$PROGRAM")
sleep 1
stop "$pid"

: >"$WORK/runs"
for i in $(seq 1 "$RUNS"); do
  fresh_home
  read -r _ bare_painted _ bare_pid < <("$WORK/probe" "Bare GL window" "$BARE")
  stop "$bare_pid"
  start=$(date +%s.%N)
  read -r mapped painted cpu pid < <("$WORK/probe" Ondrel "$PROGRAM")
  left=$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN {d = 3 - (n - s); print (d > 0 ? d : 0)}')
  sleep "$left"
  read -r pss rss < <(memory "$pid")
  stop "$pid"
  after=$(awk -v a="$painted" -v b="$bare_painted" 'BEGIN {printf "%.1f", a - b}')
  echo "$mapped $painted $cpu $pss $rss $bare_painted $after" >>"$WORK/runs"
  echo "start $i: mapped ${mapped} ms, painted ${painted} ms (bare GL window ${bare_painted} ms, ${after} ms after it)," \
    "CPU until then ${cpu} ms, PSS ${pss} MB, RSS ${rss} MB"
done
for column in 1 2 3 4 5 6 7; do
  case $column in
    1) what="mapped (ms)" ;; 2) what="first painted frame (ms)" ;; 3) what="CPU until the first painted frame (ms)" ;;
    4) what="PSS at 3 s (MB)" ;; 5) what="RSS at 3 s (MB)" ;; 6) what="bare GL window's first painted frame (ms)" ;;
    7) what="first painted frame after the bare GL window's (ms)" ;;
  esac
  echo "median $what: $(awk -v c=$column '{print $c}' "$WORK/runs" | median)"
done

# The same with a 1 MB document: pasted into the editor, measured 3 s later.
python3 - "$WORK/doc.md" <<'PY'
import random, sys
random.seed(7)
words = ["the", "preview", "shows", "headings", "lists", "and", "**bold**", "*words*", "`code`", "text"]
out, section = [], 0
size = 0
while size < 1_000_000:
    section += 1
    part = f"## Section {section}\n\n" + "".join(" ".join(random.choice(words) for _ in range(60)) + "\n\n" for _ in range(3))
    part += "- one item\n- another item\n\n> a quote line\n\n```\ncode line\n```\n\n"
    out.append(part)
    size += len(part)
open(sys.argv[1], "w").write("".join(out))
PY
fresh_home
read -r mapped painted cpu pid < <("$WORK/probe" Ondrel "$PROGRAM")
window=$(xdotool search --pid "$pid" --name '^Ondrel$' | head -n 1)
xclip -selection clipboard -i "$WORK/doc.md" &
clip=$!
sleep 0.5
xdotool mousemove --window "$window" 400 300 click 1
xdotool key --window "$window" ctrl+a ctrl+v
sleep 3
read -r pss rss < <(memory "$pid")
echo "with a 1 MB document: PSS ${pss} MB, RSS ${rss} MB"
stop "$pid"
kill "$clip" 2>/dev/null || true
