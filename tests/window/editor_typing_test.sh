#!/usr/bin/env bash
# Text typed into the editor in a real window arrives byte for byte (also
# characters above U+FFFF), and Ctrl+Z takes it back a word at a time until
# the document is what it was. The program writes nothing we could read, so
# the text is taken out through the clipboard: Ctrl+A, Ctrl+C, xclip.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/clipboard.sh"
ensure_display "$@"

start_app
xdotool windowactivate --sync "$WINDOW"
# A click into the welcome text gives the editor the keyboard.
focus_editor 400 200 "$WORK/original"
grep -q 'Welcome to Ondrel' "$WORK/original" || fail "the copied text is not the welcome document: $(head -c 200 "$WORK/original")"

typed='Typed by xdotool é 中文 😀'
xdotool key --clearmodifiers ctrl+End
# xdotool types a character the keyboard map lacks by remapping a spare key
# for a moment; on a loaded machine the program may read the key after the
# map was put back. Slow typing leaves it the time.
xdotool type --delay 40 "Typed by xdotool "
xdotool type --delay 250 "é 中文 😀"
{ cat "$WORK/original"; printf '%s' "$typed"; } >"$WORK/expected"
expect_document "$WORK/expected" "after typing the document is not the original plus the typed text"

# One undo takes the last word.
xdotool key --clearmodifiers ctrl+End ctrl+z
{ cat "$WORK/original"; printf '%s' "${typed%😀}"; } >"$WORK/expected"
expect_document "$WORK/expected" "one Ctrl+Z did not take back exactly the last word"

# Five words remain.
xdotool key --clearmodifiers ctrl+End ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z
expect_document "$WORK/original" "after undoing every word the document differs from the original"

xdotool key --clearmodifiers ctrl+End
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
echo "PASS"
