# Windows found and the system file dialog answered by typing, for the
# real-window tests and benchmarks (functions only: sourcing starts nothing).

# Sets WINDOW to the visible window of process $APP_PID titled $1.
find_window() {
  WINDOW=""
  for _ in $(seq 1 100); do
    WINDOW=$(xdotool search --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$WINDOW" ] && break
    sleep 0.1
  done
  [ -n "$WINDOW" ] || { echo "no window titled $1 appeared" >&2; return 1; }
}

# Prints the id of the dialog titled $1 once it has appeared (10 s at most).
find_dialog() {
  local dialog=""
  for _ in $(seq 1 100); do
    dialog=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || { echo "no dialog titled '$1' appeared" >&2; return 1; }
  echo "$dialog"
}

# Answers the dialog titled $1 with the path $2 (Ctrl+L opens the location
# entry of GTK's open dialog; $3 set to "name" types into the save dialog's
# name entry instead), and waits until the dialog is gone.
answer_dialog() {
  local dialog
  dialog=$(find_dialog "$1") || return 1
  sleep 0.5
  xdotool windowactivate --sync "$dialog"
  if [ "${3:-}" = name ]; then xdotool key --clearmodifiers ctrl+a; else xdotool key --clearmodifiers ctrl+l; fi
  sleep 0.3
  xdotool type --delay 20 "$2"
  sleep 0.3
  xdotool key --clearmodifiers Return
  for _ in $(seq 1 50); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 || break
    sleep 0.1
  done
}
