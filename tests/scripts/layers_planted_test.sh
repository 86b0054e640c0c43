#!/usr/bin/env bash
# The layer check fails on an indented include, on one in angle brackets and
# on a forward declaration of a higher layer's type, each planted in a copy of
# the tree.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

plant() {  # name, file, line to append
  rm -rf "$work/src"
  cp -r "$root/src" "$work/src"
  printf '%s\n' "$3" >>"$work/src/$2"
  if out=$(bash "$root/scripts/check-layers.sh" "$work/src"); then
    echo "FAIL: the check passed with $1 planted in $2"
    exit 1
  fi
  grep -q "src/$2:" <<<"$out" || { echo "FAIL: $1 not reported at $2: $out"; exit 1; }
}

plant "an indented include" model/app.hpp '  #  include "app/top_bar.hpp"'
plant "an include in angle brackets" model/app.hpp '#include <app/top_bar.hpp>'
plant "a forward declaration" theme/palette.hpp 'namespace ondrel { class MarkdownWorker; }'
plant "an indented forward declaration" labels/labels.hpp '  struct FontManager;'
echo "planted: each one reported"
