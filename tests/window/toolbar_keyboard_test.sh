#!/usr/bin/env bash
# After a click on any button of the formatting toolbar the editor has the
# keyboard: the character typed next lands in the text, at the operation's
# cursor or over the placeholder it selected.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/clipboard.sh"
ensure_display "$@"

# The buttons' centres in the window at its first size: 30 wide, 2 apart,
# 6 more after the 3rd, the 7th and the 10th.
button_x() { echo $((35 + 32 * $1 + 6 * (($1 >= 3) + ($1 >= 7) + ($1 >= 10)))); }
BUTTON_Y=86

# What "ab", the cursor behind it, becomes with each button and a typed Z.
table=$'ab\n\n| Column 1 | Column 2 |\n| --- | --- |\n| Text | Text |\nZ'
expected=('# abZ' '## abZ' '### abZ' 'ab**Z**' 'ab*Z*' 'ab~~Z~~' 'ab`Z`' '- abZ' '1. abZ' '> abZ'
  'ab[Z](https://)' 'ab![Z](image.png)' "$table" $'ab\n\n---\nZ')

# Like expect_document, but a copy that gets no answer (the editor lost the
# keyboard) is given up soon.
expect_typed() {
  for _ in $(seq 1 10); do
    copy_all "$WORK/copied" 2 || true
    cmp -s "$WORK/copied" "$WORK/expected" && return 0
    sleep 0.1
  done
  fail "$1: ...$(tail -c 80 "$WORK/copied" | od -c | tail -4)"
}

start_app
xdotool windowactivate --sync "$WINDOW"
focus_editor 400 200 "$WORK/original"
for i in "${!expected[@]}"; do
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "ab"
  xdotool mousemove --window "$WINDOW" "$(button_x "$i")" "$BUTTON_Y" click 1
  # A person types a moment after the click, never in the same instant.
  sleep 0.2
  xdotool type --delay 20 "Z"
  printf '%s' "${expected[$i]}" >"$WORK/expected"
  expect_typed "toolbar button $((i + 1)): the key typed after it did not land in the text"
done
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
echo "PASS"
