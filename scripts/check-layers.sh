#!/usr/bin/env bash
# Fails when an include in src/ points up the layers: each folder may include
# only itself and the folders listed for it here.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A allowed=(
  [model]=""
  [text]=""
  [assets]=""
  [platform]="text"
  [ui]="text platform assets"
  [labels]="model"
  [theme]="model text platform"
  [settings]="model text platform labels theme"
  [documents]="model text platform labels theme settings"
  [widgets]="model text platform assets ui labels theme settings documents"
  [panels]="model text platform assets ui labels theme settings documents widgets"
  [app]="model text platform assets ui labels theme settings documents widgets panels"
  [main]="app"
)

status=0
for dir in */; do
  dir=${dir%/}
  if [[ ! -v allowed[$dir] ]]; then
    echo "src/$dir: a folder without a layer; add it to $(basename "$0")"
    status=1
    continue
  fi
  while IFS=: read -r file line target; do
    to=${target%%/*}
    [[ "$to" == "$dir" ]] && continue
    if [[ "$target" != */* ]] || [[ " ${allowed[$dir]} " != *" $to "* ]]; then
      echo "src/$file:$line: $dir/ may not include \"$target\""
      status=1
    fi
  done < <(grep -rnoE '^#include "[^"]+"' "$dir" | sed -E 's/#include "([^"]+)"/\1/')
done
if [ "$status" -eq 0 ]; then echo "layers: every include points down"; fi
exit "$status"
