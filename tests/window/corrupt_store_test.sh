#!/usr/bin/env bash
# A damaged or foreign window record in the shell's store still opens a
# window on the screen: sizes past what the screen or the toolkit can take
# are held to the screen, a position off the screen comes back onto it, and
# a record that says nothing usable is left aside. A toolkit record it cannot
# take (a table of a negative or huge column count) never reaches it, and is
# gone from the store the program writes back.
source "$(dirname "$0")/lib.sh"
ensure_display "$@"

store="$XDG_STATE_HOME/ondrel/Ondrel.store"
for record in "window 0 0 2147483647 2147483647" "window 0 0 65536 65536" \
  "window -2147483648 99999 1000 700" "window 0 0 0 -7" "window x" \
  "window 10 10 1180 780|[Table][0x00000001,-5]" "window 10 10 1180 780|[Table][0x00000001,200000000]"; do
  mkdir -p "$(dirname "$store")"
  toolkit=""
  [[ $record == *"|"* ]] && toolkit=${record#*|} && record=${record%%|*}
  printf '%s\n[imgui]\n%s\n' "$record" "$toolkit" >"$store"
  start_app
  read -r w h < <(inner_size | tr 'x' ' ')
  [ "$w" -ge 760 ] && [ "$w" -le 1600 ] && [ "$h" -ge 480 ] && [ "$h" -le 1000 ] ||
    fail "'$record': the window is ${w}x${h}, not within the 1600x1000 screen"
  x=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X:/ {print $4}')
  y=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left Y:/ {print $4}')
  [ "$x" -ge 0 ] && [ $((x + w)) -le 1600 ] && [ "$y" -ge 0 ] && [ $((y + h)) -le 1000 ] ||
    fail "'$record': the window lies at $x,$y, not on the screen"
  xdotool windowactivate --sync "$WINDOW" key --clearmodifiers alt+F4
  wait_exit 10
  [ "$EXIT_CODE" = 0 ] || fail "'$record': after a close request the process state is '$EXIT_CODE'"
  ! grep -q 'Table' "$store" || fail "'$toolkit' is still in the store written at exit"
done
echo "PASS"
