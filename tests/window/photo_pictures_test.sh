#!/usr/bin/env bash
# A camera-sized photo (6000 × 4000 JPEG) is drawn in the preview, reduced,
# not replaced by its alternative text.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/clipboard.sh"
ensure_display "$@"

write_settings preview
convert -size 6000x4000 xc:'#ff0000' -quality 90 "$WORK/photo.jpg"

start_app
xdotool windowactivate --sync "$WINDOW"
focus_editor 300 200 "$WORK/original"
printf '![a photo](%s)\n' "$WORK/photo.jpg" | xclip -selection clipboard -i
xdotool key --clearmodifiers ctrl+a ctrl+v

red=0
for _ in $(seq 1 50); do
  import -window "$WINDOW" "$WORK/shot.png" 2>/dev/null || true
  red=$(convert "$WORK/shot.png" -fuzz 4% -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0)
  [ "$red" -ge 20000 ] && break
  sleep 0.2
done
[ "$red" -ge 20000 ] || fail "the photo was not drawn: $red red pixels"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
echo "PASS"
