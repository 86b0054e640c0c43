#!/usr/bin/env bash
# After each of a set of actions the window shows the program's whole
# picture: what is on screen equals the last frame shown, drawn whole
# elsewhere by the test build of the program (ondrel_picture_probe), which
# writes it on request. Frames are drawn in parts, copied in parts, swapped
# after a resize, shown again after an expose; the screen must not tell.
# Every action is checked, and the ones whose picture differs are named.
source "$(dirname "$0")/lib.sh"
PROBE=${2:?path of ondrel_picture_probe}
ensure_display "$@"
write_settings
mkdir -p "$WORK/refs" "$WORK/notes"
printf '# Chosen\n\nA file chosen in the open dialog, with a few words.\n' >"$WORK/notes/chosen.md"
FAILED=()
ASKED=0

# Asks the probe for the last frame shown, drawn whole; sets REF to its file.
reference() {
  ASKED=$((ASKED + 1))
  REF=$WORK/refs/reference-$ASKED.ppm
  kill -USR1 "$APP_PID"
  for _ in $(seq 1 100); do
    [ -e "$REF" ] && return 0
    sleep 0.05
  done
  fail "the probe wrote no reference picture"
}

# The pixels that differ. The whole picture is drawn into a texture, which
# the renderer rasterises bottom up where the window is top down: a pixel
# whose centre lies on the edge two smoothing triangles share may come out
# one step apart, never more.
same_picture() {
  compare -metric AE -fuzz 1% "$1" "$2" null: 2>&1 || true
}

# Compares the window with the frame shown, taken before and after the
# screenshot: when a frame came between (a caret blink), it is tried again.
check() {
  local what=$1 first differing=""
  sleep "${2:-0.8}"
  for _ in 1 2 3 4 5; do
    reference
    first=$REF
    import -window "$WINDOW" "$WORK/screen.png"
    reference
    cmp -s "$first" "$REF" || continue
    differing=$(same_picture "$WORK/screen.png" "$REF")
    break
  done
  [ -n "$differing" ] || fail "$what: the picture never held still"
  report "$what" "$differing" "$REF"
}

# Notes the outcome of a comparison of $WORK/screen.png with the picture $3.
report() {
  local what=$1 differing=$2 name=${1// /_}
  if [ "$differing" = 0 ]; then
    echo "same picture: $what"
    return 0
  fi
  echo "DIFFERENT ($differing pixels): $what"
  mkdir -p /tmp/ondrel-whole-picture
  cp "$WORK/screen.png" "/tmp/ondrel-whole-picture/$name-screen.png"
  convert "$3" "/tmp/ondrel-whole-picture/$name-whole.png"
  FAILED+=("$what")
}

# Sets WX and WY to the window's top left corner on the screen.
window_origin() {
  read -r WX WY < <(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
}

# The dialog titled $1, once it shows; sets DIALOG.
wait_dialog() {
  DIALOG=""
  for _ in $(seq 1 100); do
    DIALOG=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$DIALOG" ] && break
    sleep 0.1
  done
  [ -n "$DIALOG" ] || fail "no dialog titled '$1' appeared"
  sleep 0.5
}

"$PROBE" "$WORK/refs" >"$WORK/stdout" 2>"$WORK/stderr" &
APP_PID=$!
find_window Ondrel || fail "no window titled Ondrel appeared"
sleep 1
xdotool windowactivate --sync "$WINDOW"
check "the first frame"

xdotool mousemove --window "$WINDOW" 590 400
for _ in 1 2 3 4 5 6; do xdotool click 5; done
check "wheel in the editor"

xdotool mousemove --window "$WINDOW" 480 250 mousedown 1
for x in 520 600 680; do xdotool mousemove --window "$WINDOW" "$x" 330; sleep 0.05; done
xdotool mouseup 1
check "a mouse-drag selection"

xdotool mousemove --window "$WINDOW" 480 420 click 1
xdotool key --clearmodifiers shift+End
check "Shift+End"

for x in 246 282 318; do
  xdotool mousemove --window "$WINDOW" "$x" 28 click 1
  sleep 0.3
done
xdotool mousemove --window "$WINDOW" 960 600
check "panels switched on"

for _ in 1 2 3 4 5 6; do xdotool click 5; done
check "wheel in the preview"

for x in 122 158 194 246; do
  xdotool mousemove --window "$WINDOW" "$x" 28
  sleep 0.2
done
check "hover on the toolbar"

xdotool mousemove --window "$WINDOW" 700 400
xdotool key --clearmodifiers ctrl+comma
check "the settings window opened"
xdotool mousemove --window "$WINDOW" 437 210 mousedown 1
for x in 450 470 490 470; do xdotool mousemove --window "$WINDOW" "$x" 210; sleep 0.1; done
xdotool mouseup 1
check "the body-size slider dragged"
xdotool mousemove --window "$WINDOW" 600 73
sleep 0.3
xdotool click 1
xdotool mousemove --window "$WINDOW" 700 740
check "the settings window closed"

# While a dialog is open the window shows its picture whole, also where the
# dialog was, and the dialog stays above it.
xdotool mousemove --window "$WINDOW" 590 400
sleep 0.5
reference
shown_before=$REF
xdotool key --clearmodifiers ctrl+o
wait_dialog "Open File"
[ "$(xprop -id "$DIALOG" WM_TRANSIENT_FOR | awk '{print $NF}')" = "$(printf '0x%x' "$WINDOW")" ] ||
  FAILED+=("the open dialog is not transient for the window: $(xprop -id "$DIALOG" WM_TRANSIENT_FOR)")
# Below the window, off the screen's edge: nothing covers the window.
bottom=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left Y/ {y=$NF} /Height/ {h=$NF} END {print y + h}')
xdotool windowmove "$DIALOG" 100 "$((bottom + 40))"
sleep 1
import -window "$WINDOW" "$WORK/screen.png"
report "a file dialog moved away" "$(same_picture "$WORK/screen.png" "$shown_before")" "$shown_before"
# Meanwhile the window takes no input: the wheel over the editor scrolls nothing.
for _ in 1 2 3 4 5; do xdotool click 5; done
sleep 0.3
xdotool windowactivate --sync "$DIALOG" key --clearmodifiers Escape
check "a file dialog cancelled"
report "the wheel while a file dialog is open" "$(same_picture "$REF" "$shown_before")" "$shown_before"

xdotool windowactivate --sync "$WINDOW" key --clearmodifiers ctrl+o
answer_dialog "Open File" "$WORK/notes/chosen.md"
check "a file dialog answered"

# Another program's window over the preview, gone while a selection is
# dragged in the editor: the frame that answers the expose has changes of
# its own.
xdotool windowactivate --sync "$WINDOW"
window_origin
xmessage -geometry "400x500+$((WX + 770))+$((WY + 100))" covering 2>/dev/null &
cover=$!
sleep 1
xdotool mousemove --window "$WINDOW" 480 200 mousedown 1
for step in $(seq 0 40); do
  xdotool mousemove --window "$WINDOW" "$((480 + step * 5))" "$((200 + step * 8))"
  [ "$step" = 20 ] && kill "$cover"
done
xdotool mouseup 1
check "another window covering and leaving mid-animation"

xdotool windowsize "$WINDOW" 1300 900
check "the window made larger than its first size"
# A double click on the title bar, just above the window.
window_origin
xdotool mousemove "$((WX + 400))" "$((WY - 8))" click --repeat 2 --delay 80 1
sleep 0.5
[ "$(inner_size)" != 1300x900 ] || fail "the window did not maximise"
check "maximised"
window_origin
xdotool mousemove "$((WX + 400))" "$((WY - 8))" click --repeat 2 --delay 80 1
sleep 0.5
xdotool windowsize "$WINDOW" 800 520
check "made small"

kill -0 "$APP_PID" 2>/dev/null || fail "the program ended: $(tail -3 "$WORK/stderr")"
if [ ${#FAILED[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${FAILED[@]}" >&2
  echo "screenshots and whole pictures in /tmp/ondrel-whole-picture" >&2
  exit 1
fi
echo "PASS"
