#!/usr/bin/env bash
# The window's picture after many frames each drawn only where it changed
# (typing, a caret moving, hover colours, the preview following) is the
# picture of the same state drawn whole: resizing the window away and back
# makes the program draw everything anew, and the two must be equal pixel
# for pixel.
source "$(dirname "$0")/lib.sh"
ensure_display "$@"
write_settings file outline preview

start_app
xdotool windowactivate --sync "$WINDOW"
xdotool mousemove --window "$WINDOW" 560 200 click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+Home
xdotool type --delay 60 "# Kept picture"
xdotool key --clearmodifiers Return Return
xdotool type --delay 60 "Some **bold** words and a list:"
xdotool key --clearmodifiers Return
xdotool type --delay 60 -- "- one"
xdotool key --clearmodifiers Left Left BackSpace ctrl+End
# Hover over the top bar's buttons, then rest the pointer on the preview,
# which takes the keyboard from the editor: no caret blinks.
for x in 40 80 120 160 200 240; do
  xdotool mousemove --window "$WINDOW" "$x" 28
  sleep 0.15
done
xdotool mousemove --window "$WINDOW" 1000 500 click 1
sleep 1.5
import -window "$WINDOW" "$WORK/kept.png"

xdotool windowsize "$WINDOW" 900 600
sleep 1
xdotool windowsize "$WINDOW" 1180 780
sleep 1.5
[ "$(inner_size)" = "1180x780" ] || fail "the window came back at $(inner_size)"
import -window "$WINDOW" "$WORK/whole.png"
differing=$(compare -metric AE "$WORK/kept.png" "$WORK/whole.png" null: 2>&1 || true)
if [ "$differing" != 0 ]; then
  mkdir -p /tmp/ondrel-kept-picture
  cp "$WORK/kept.png" "$WORK/whole.png" /tmp/ondrel-kept-picture/
  fail "$differing pixels differ from the picture drawn whole (both in /tmp/ondrel-kept-picture)"
fi
echo "PASS"
