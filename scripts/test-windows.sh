#!/usr/bin/env bash
# Cross-builds the Windows platform layer with mingw-w64 and runs its tests
# under Wine in a fresh, throw-away prefix. Skips (exit 0) when the cross
# compiler or Wine is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

cxx=x86_64-w64-mingw32-g++-posix
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "skipped: Windows platform tests ($cxx not installed)"
  exit 0
fi
if [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
  echo "skipped: Windows platform tests (wine64 not installed)"
  exit 0
fi

out=build/windows
ms() { echo $(($(date +%s%N) / 1000000)); }
start=$(ms)
CXX_MINGW="$cxx" bash tests/platform_windows/build.sh "$out"
built=$(ms)

prefix="$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/ondrel-wine.XXXXXX")")"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko install prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
  chmod -R u+w "$prefix" 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT

# Root may create files in any folder; without these capabilities it is
# held to the permissions like any user, so the locked folder below holds.
run=()
if [ "$(id -u)" -eq 0 ] && setpriv --bounding-set=-dac_override,-dac_read_search,-fowner true 2>/dev/null; then
  run=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner)
fi

# Making the prefix is most of the time; its chatter is not the test's.
"${run[@]}" "$wine" wineboot --init >/dev/null 2>&1 || true
made=$(ms)

locked="$prefix/drive_c/ondrel-locked"
mkdir -p "$locked"
printf 'old contents' >"$locked/doc.md"
chmod 555 "$locked"

# The test opens no dialog; a hang is a failure, not a stalled CI run.
status=0
timeout 300 "${run[@]}" "$wine" "$out/windows_layer_tests.exe" || status=$?
# A full disk as far as a test can make one without privileges: files may
# grow to 1 MB at most, and the signal past it is ignored, so the write fails.
(
  trap '' XFSZ
  ulimit -f 1024
  exec timeout 300 "${run[@]}" "$wine" "$out/windows_layer_tests.exe" write_in_place_that_does_not_fit_keeps_the_old_file
) || status=$?
done_at=$(ms)

echo "windows tests: build $((built - start)) ms, wine prefix $((made - built)) ms, run $((done_at - made)) ms"
exit "$status"
