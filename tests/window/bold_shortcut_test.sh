#!/usr/bin/env bash
# Ctrl+B in a real window wraps what the editor shows selected, and the
# editor then selects the wrapped text: typing replaces it, a second Ctrl+B
# wraps it again. With a Dvorak layout Ctrl+B is the key labelled B.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/clipboard.sh"
ensure_display "$@"

# Replaces the document by $1 and selects its last word (Ctrl+Shift+Left).
write_and_select_last_word() {
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key --clearmodifiers ctrl+shift+Left
}

start_app
xdotool windowactivate --sync "$WINDOW"
focus_editor 400 200 "$WORK/original"

write_and_select_last_word "Hello typedHello"
xdotool key --clearmodifiers ctrl+b
xdotool type --delay 20 "X"
printf '%s' "Hello **X**" >"$WORK/expected"
expect_document "$WORK/expected" "typing after Ctrl+B did not replace the wrapped word"

write_and_select_last_word "one word"
xdotool key --clearmodifiers ctrl+b ctrl+b
printf '%s' "one ****word****" >"$WORK/expected"
expect_document "$WORK/expected" "Ctrl+B twice did not wrap the word twice"

# Dvorak prints B on the US N key: Ctrl+B must bold, not start a new
# document. The program starts with that layout, as a Dvorak user's would.
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""
if setxkbmap -layout us -variant dvorak 2>/dev/null; then
  start_app
  xdotool windowactivate --sync "$WINDOW"
  focus_editor 400 200 "$WORK/original"
  write_and_select_last_word "three more"
  xdotool key --clearmodifiers ctrl+b
  printf '%s' "three **more**" >"$WORK/expected"
  expect_document "$WORK/expected" "with a Dvorak layout Ctrl+B did not bold the word"
  setxkbmap -layout us
else
  echo "SKIP the Dvorak part: setxkbmap could not switch the layout"
fi

kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
echo "PASS"
