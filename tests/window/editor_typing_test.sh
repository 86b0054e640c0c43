#!/usr/bin/env bash
# Text typed into the editor in a real window arrives byte for byte (also
# characters above U+FFFF), and Ctrl+Z takes it back a word at a time until
# the document is what it was. The program writes nothing we could read, so
# the text is taken out through the clipboard: Ctrl+A, Ctrl+C, xclip.
source "$(dirname "$0")/lib.sh"
ensure_display "$@"

# The whole document as the clipboard has it after Ctrl+A, Ctrl+C.
copy_all() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.5
  xclip -o -selection clipboard >"$1" || fail "could not read the clipboard"
}

start_app
xdotool windowactivate --sync "$WINDOW"
# A click into the welcome text gives the editor the keyboard.
xdotool mousemove --window "$WINDOW" 400 200 click 1
sleep 0.5

copy_all "$WORK/original"
[ -s "$WORK/original" ] || fail "the clipboard held nothing after Ctrl+A, Ctrl+C"
grep -q 'Welcome to Ondrel' "$WORK/original" || fail "the copied text is not the welcome document: $(head -c 200 "$WORK/original")"

typed='Typed by xdotool é 中文 😀'
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 40 "$typed"
sleep 0.5
copy_all "$WORK/after"
{ cat "$WORK/original"; printf '%s' "$typed"; } >"$WORK/expected"
cmp -s "$WORK/after" "$WORK/expected" ||
  fail "after typing the document is not the original plus the typed text: ...$(tail -c 80 "$WORK/after" | od -c | tail -4)"

# One undo takes the last word.
xdotool key --clearmodifiers ctrl+End ctrl+z
sleep 0.3
copy_all "$WORK/one_undo"
{ cat "$WORK/original"; printf '%s' "${typed%😀}"; } >"$WORK/expected"
cmp -s "$WORK/one_undo" "$WORK/expected" || fail "one Ctrl+Z did not take back exactly the last word: ...$(tail -c 60 "$WORK/one_undo")"

# Five words remain.
xdotool key --clearmodifiers ctrl+End ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z
sleep 0.5
copy_all "$WORK/undone"
cmp -s "$WORK/undone" "$WORK/original" || fail "after undoing every word the document differs from the original"

xdotool key --clearmodifiers ctrl+End
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
echo "PASS"
