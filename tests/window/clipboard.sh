# Sourced by the real-window tests after lib.sh: takes the document out of
# the program through the clipboard, waiting for the clipboard itself rather
# than for a fixed time.

# A text that no document of the tests holds, put into the clipboard before
# each copy so that an answer from the program can be told from it.
CLIP_MARK="ondrel-test-clipboard-mark-$$"

# Ctrl+A, Ctrl+C, then waits (up to $2 seconds, default 10) until the
# clipboard holds something the program put there; writes it to $1. Fails
# (status 1) when the program never took the clipboard.
copy_all() {
  local out=$1 limit=$(( ${2:-10} * 20 ))
  printf '%s' "$CLIP_MARK" | xclip -selection clipboard -i
  xdotool key --clearmodifiers ctrl+a ctrl+c
  for _ in $(seq 1 "$limit"); do
    if xclip -o -selection clipboard >"$out" 2>/dev/null && [ "$(cat "$out")" != "$CLIP_MARK" ]; then
      return 0
    fi
    sleep 0.05
  done
  : >"$out"
  return 1
}

# Copies until the document equals the file $1 (a loaded machine may take a
# while to draw the frames), else fails with $2.
expect_document() {
  for _ in $(seq 1 40); do
    copy_all "$WORK/copied" || true
    cmp -s "$WORK/copied" "$1" && return 0
    sleep 0.05
  done
  fail "$2: ...$(tail -c 80 "$WORK/copied" | od -c | tail -4)"
}

# Clicks into the editor at ($1, $2) of the window until a copy shows that
# it has the keyboard; writes the document to $3.
focus_editor() {
  for _ in $(seq 1 20); do
    xdotool mousemove --window "$WINDOW" "$1" "$2" click 1
    copy_all "$3" 2 && [ -s "$3" ] && return 0
  done
  fail "the clipboard held nothing after a click into the editor and Ctrl+A, Ctrl+C"
}
