#!/usr/bin/env bash
# Fails when an include in src/ points up the layers: each folder may include
# only itself and the folders listed for it here, in quotes or in angle
# brackets. A forward declaration of a type another folder defines counts as
# an include of that folder.
set -euo pipefail
# An argument names another source tree to check (the check's own test).
cd "${1:-$(dirname "$0")/../src}"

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

# Where each class or struct is defined in a header: "Name folder" lines.
definitions=$(grep -rnoE --include='*.hpp' --include='*.inc' \
    '^[[:space:]]*(class|struct)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[^;]*\{' . |
  sed -E 's#^\./([^/]+)/[^:]*:[0-9]+:[[:space:]]*(class|struct)[[:space:]]+([A-Za-z_][A-Za-z0-9_]*).*#\3 \1#' | sort -u)

status=0
for dir in */; do
  dir=${dir%/}
  if [[ ! -v allowed[$dir] ]]; then
    echo "src/$dir: a folder without a layer; add it to $(basename "$0")"
    status=1
    continue
  fi
  while IFS=: read -r file line quote target; do
    to=${target%%/*}
    # In angle brackets only the tree's own folders are ours; the rest are
    # the system's and the libraries' headers.
    if [[ "$quote" == "<" ]] && { [[ "$target" != */* ]] || [[ ! -d "$to" ]]; }; then continue; fi
    [[ "$to" == "$dir" ]] && continue
    if [[ "$target" != */* ]] || [[ " ${allowed[$dir]} " != *" $to "* ]]; then
      [[ "$quote" == "<" ]] && shown="<$target>" || shown="\"$target\""
      echo "src/$file:$line: $dir/ may not include $shown"
      status=1
    fi
  done < <(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]+"|<[^>]+>)' "$dir" |
    sed -E 's/[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]/\1:\2/')
  while IFS=: read -r file line name; do
    grep -qx "$name $dir" <<<"$definitions" && continue
    while read -r type to; do
      [[ "$type" == "$name" ]] || continue
      if [[ " ${allowed[$dir]} " != *" $to "* ]]; then
        echo "src/$file:$line: $dir/ may not declare $name, a type of $to/"
        status=1
      fi
    done <<<"$definitions"
  done < <(grep -rnoE '(^|[{;[:space:]])(class|struct)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*;' "$dir" |
    sed -E 's/:[^:]*(class|struct)[[:space:]]+([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*;$/:\2/')
done
if [ "$status" -eq 0 ]; then echo "layers: every include points down"; fi
exit "$status"
