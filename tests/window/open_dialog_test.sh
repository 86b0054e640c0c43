#!/usr/bin/env bash
# Ctrl+O opens the system's file dialog; the file chosen there becomes the
# document, byte for byte (CR LF kept), read back through the clipboard
# (Ctrl+A, Ctrl+C). Ctrl+S writes it back to that file; a new document's
# Ctrl+S asks for a file in the save dialog and writes it there.
source "$(dirname "$0")/lib.sh"
ensure_display "$@"

mkdir -p "$WORK/notes"
printf '# From disk\r\nline two \xc3\xa9\r\n' >"$WORK/notes/chosen.md"

start_app
xdotool windowactivate --sync "$WINDOW" key --clearmodifiers ctrl+o

answer_dialog "Open File" "$WORK/notes/chosen.md"
xdotool windowactivate --sync "$WINDOW"
# A click on the first line gives the editor the keyboard.
xdotool mousemove --window "$WINDOW" 200 130 click 1
for _ in $(seq 1 20); do
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard >"$WORK/copied" 2>/dev/null || true
  cmp -s "$WORK/copied" "$WORK/notes/chosen.md" && break
  sleep 0.25
done
cmp -s "$WORK/copied" "$WORK/notes/chosen.md" || fail "the document is not the chosen file: $(od -c "$WORK/copied" | head -3)"

# The opened file is the document's file: Ctrl+S writes there, no dialog.
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 40 "end"
xdotool key --clearmodifiers ctrl+s
{ printf '# From disk\r\nline two \xc3\xa9\r\n'; printf 'end'; } >"$WORK/expected"
for _ in $(seq 1 40); do cmp -s "$WORK/notes/chosen.md" "$WORK/expected" && break; sleep 0.25; done
cmp -s "$WORK/notes/chosen.md" "$WORK/expected" || fail "Ctrl+S did not write the document to its file: $(od -c "$WORK/notes/chosen.md" | head -3)"

# A new document asks where to go.
xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool mousemove --window "$WINDOW" 200 130 click 1
xdotool type --delay 40 "fresh"
xdotool key --clearmodifiers ctrl+s
answer_dialog "Save File" "$WORK/notes/fresh.md" name
for _ in $(seq 1 40); do [ -f "$WORK/notes/fresh.md" ] && break; sleep 0.25; done
[ "$(cat "$WORK/notes/fresh.md" 2>/dev/null)" = fresh ] || fail "the save dialog's file holds '$(cat "$WORK/notes/fresh.md" 2>/dev/null)', not 'fresh'"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
# GTK says nothing while its dialogs are used (a Ctrl+L in the open dialog
# once drew a critical warning).
if grep -q 'CRITICAL\|WARNING' "$WORK/stderr"; then fail "the program wrote warnings: $(cat "$WORK/stderr")"; fi
echo "PASS"
