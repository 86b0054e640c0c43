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

# Types one character at the end of the document, which then must read
# $2 (the text typed so far after the original). xdotool types a character
# the keyboard map lacks by mapping it onto a spare key for a moment; on a
# loaded machine the program may read the key only after the map was put
# back, and nothing arrives. The copy after it shows what the program made
# of the key (the keys are read in order), so only a key that gave nothing
# is typed again.
type_char() {
  { cat "$WORK/original"; printf '%s' "$2"; } >"$WORK/expected"
  for _ in 1 2 3; do
    cp "$WORK/copied" "$WORK/before"
    xdotool key --clearmodifiers ctrl+End
    xdotool type --delay 100 "$1"
    copy_all "$WORK/copied" || fail "the clipboard held nothing after typing '$1'"
    cmp -s "$WORK/copied" "$WORK/expected" && return 0
    cmp -s "$WORK/copied" "$WORK/before" || fail "typing '$1' gave: ...$(tail -c 80 "$WORK/copied" | od -c | tail -4)"
    echo "typing '$1' again: the key gave nothing"
  done
  fail "typing '$1' never arrived"
}

typed='Typed by xdotool é 中文 😀'
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 40 "Typed by xdotool "
{ cat "$WORK/original"; printf '%s' "Typed by xdotool "; } >"$WORK/expected"
expect_document "$WORK/expected" "after typing the document is not the original plus the typed text"
so_far="Typed by xdotool "
for c in é ' ' 中 文 ' ' 😀; do
  so_far+=$c
  type_char "$c" "$so_far"
done
[ "$so_far" = "$typed" ] || fail "the test typed '$so_far', not '$typed'"

# One undo takes the last word.
xdotool key --clearmodifiers ctrl+End ctrl+z
{ cat "$WORK/original"; printf '%s' "${typed%😀}"; } >"$WORK/expected"
expect_document "$WORK/expected" "one Ctrl+Z did not take back exactly the last word"

# Eight entries remain: the three words typed in one go, and the five
# characters typed one by one (the cursor moved between them).
xdotool key --clearmodifiers ctrl+End ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z
expect_document "$WORK/original" "after undoing every word the document differs from the original"

xdotool key --clearmodifiers ctrl+End
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
echo "PASS"
