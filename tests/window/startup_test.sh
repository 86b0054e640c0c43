#!/usr/bin/env bash
# The window opens titled Ondrel at 1180 × 780, keeps its minimum size, draws
# nothing while idle, and a close request without unsaved changes ends the
# process with 0. Without a display the process says why and ends with 1.
source "$(dirname "$0")/lib.sh"

if [ -z "${ONDREL_IN_XVFB:-}" ]; then
  code=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$ONDREL_BIN" >"$WORK/out" 2>"$WORK/err" || code=$?
  [ "$code" = 1 ] || fail "without a display the exit code was $code, not 1"
  [ "$(wc -l <"$WORK/err")" = 1 ] || fail "expected one line on standard error, got: $(cat "$WORK/err")"
  grep -q '^Error: ' "$WORK/err" || fail "standard error does not begin with 'Error: ': $(cat "$WORK/err")"
  # Such a start touches no file either: an empty home, no XDG folders, the
  # system's own settings backend, and a variable of the program's name that
  # it must not read.
  mkdir -p "$WORK/bare-home"
  code=0
  env -i PATH="$PATH" HOME="$WORK/bare-home" ONDREL_FRAME_LOG="$WORK/bare-home/frames" "$ONDREL_BIN" \
    >"$WORK/out" 2>"$WORK/err" || code=$?
  [ "$code" = 1 ] || fail "with an empty home and no display the exit code was $code, not 1"
  left=$(cd "$WORK/bare-home" && find . -mindepth 1)
  [ -z "$left" ] || fail "a start without a display left files behind: $left"
fi
ensure_display "$@"

# The program reads no variable of its own and writes nothing at start-up.
export ONDREL_FRAME_LOG=$WORK/frames
start_app
[ ! -e "$WORK/frames" ] || fail "the program wrote the file named by ONDREL_FRAME_LOG"
written=$(find "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" -type f 2>/dev/null || true)
[ -z "$written" ] || fail "the start wrote files: $written"
[ "$(inner_size)" = "1180x780" ] || fail "inner size is $(inner_size), not 1180x780"

xdotool windowsize "$WINDOW" 300 200
sleep 0.5
read -r w h < <(inner_size | tr 'x' ' ')
[ "$w" -ge 760 ] && [ "$h" -ge 480 ] || fail "window shrank to ${w}x${h}, below 760x480"
xdotool windowsize "$WINDOW" 1180 780
sleep 1

# Idle: move the pointer away, let it settle, then watch for any request to
# the X server for five seconds. A drawn frame would write to the socket.
xdotool mousemove 1590 990
sleep 1
timeout 5 strace -f -qq -p "$APP_PID" -e trace=write,writev,sendmsg,sendto,poll,ppoll -o "$WORK/trace" || true
sends=$(grep -cE '(write|writev|sendmsg|sendto)\(' "$WORK/trace" || true)
[ "$sends" = 0 ] || fail "the idle window sent $sends writes in 5 s: $(head -5 "$WORK/trace")"

# A size the user gave the window comes back at the next start.
xdotool windowsize "$WINDOW" 1000 700
sleep 1
xdotool windowactivate --sync "$WINDOW" key --clearmodifiers alt+F4
wait_exit 10
[ "$EXIT_CODE" = 0 ] || fail "after a close request the process state is '$EXIT_CODE', not exit code 0"
[ -s "$XDG_STATE_HOME/ondrel/Ondrel.store" ] || fail "the shell wrote no store"

start_app
[ "$(inner_size)" = "1000x700" ] || fail "the second start has size $(inner_size), not the 1000x700 it was closed with"
xdotool windowactivate --sync "$WINDOW" key --clearmodifiers alt+F4
wait_exit 10
[ "$EXIT_CODE" = 0 ] || fail "second close: '$EXIT_CODE'"
echo "PASS"
