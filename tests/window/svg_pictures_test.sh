#!/usr/bin/env bash
# The program never maps the SVG library: its own icons are drawn without it,
# and an SVG picture of a document is drawn by the rasteriser process, which
# ends once it has answered.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/clipboard.sh"
ensure_display "$@"

svg_libraries() { grep -E -o '/lib(rsvg-2|cairo|pango-1\.0)\.so[^ ]*' "/proc/$APP_PID/maps" | sort -u || true; }

# The preview on, so that the document's picture is drawn.
write_settings preview
printf '%s' "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='120'><rect width='240' height='120' fill='#ff0000'/></svg>" >"$WORK/red.svg"

start_app
xdotool windowactivate --sync "$WINDOW"
loaded=$(svg_libraries)
[ -z "$loaded" ] || fail "the welcome document mapped SVG libraries: $loaded"

focus_editor 300 200 "$WORK/original"
printf '![red](%s)\n' "$WORK/red.svg" | xclip -selection clipboard -i
xdotool key --clearmodifiers ctrl+a ctrl+v

red=0
for _ in $(seq 1 50); do
  import -window "$WINDOW" "$WORK/shot.png" 2>/dev/null || true
  red=$(convert "$WORK/shot.png" -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0)
  [ "$red" -ge 5000 ] && break
  sleep 0.2
done
[ "$red" -ge 5000 ] || fail "the SVG picture was not drawn: $red red pixels"
loaded=$(svg_libraries)
[ -z "$loaded" ] || fail "drawing an SVG picture mapped SVG libraries into the program: $loaded"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
echo "PASS"
