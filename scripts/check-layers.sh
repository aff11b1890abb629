#!/usr/bin/env bash
# Checks that no folder includes from a layer above it, that platform/ and
# slice/ stay free of Qt, and that no two files include each other.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
# A quoted include names a file beside the includer or from the top of the tree.
resolve() {
  local beside
  beside="$(dirname "$1")/$2"
  if [[ -e "$beside" ]]; then echo "$beside"; else echo "$2"; fi
}

# folder: the folders it may include from, besides itself
declare -A allowed=(
  [platform]=""
  [slice]="platform"
  [kerflite]="platform slice"
  [widgets]="platform"
  [kerf]="platform slice widgets"
  [upkeep]="platform widgets"
)
for folder in platform slice kerflite widgets kerf upkeep; do
  echo "check-layers: $folder/ includes only from itself${allowed[$folder]:+ and ${allowed[$folder]// /, }}"
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$text")
    top=$(resolve "$file" "$target")
    # Headers generated into the build tree (ui_*.h) name no folder.
    [[ "$top" == */* ]] || continue
    top=${top%%/*}
    [[ " $folder ${allowed[$folder]} " == *" $top "* ]] && continue
    echo "  $file:$line includes $target"
    failed=1
  done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' "$folder" || true)
done

for folder in platform slice; do
  echo "check-layers: $folder/ includes no Qt header"
  if grep -rnE --include='*.h' --include='*.cpp' '^#include <Q' "$folder"; then
    failed=1
  fi
done

echo "check-layers: no two files include each other"
declare -A includes=()
while IFS=: read -r file _ text; do
  target=$(resolve "$file" "$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$text")")
  includes["$file -> $target"]=1
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' platform slice kerflite widgets kerf upkeep)
for pair in "${!includes[@]}"; do
  from=${pair%% -> *}
  to=${pair##* -> }
  if [[ -n "${includes["$to -> $from"]:-}" && "$from" < "$to" ]]; then
    echo "  $from and $to include each other"
    failed=1
  fi
done

if ((failed)); then
  echo "check-layers: FAILED"
  exit 1
fi
echo "check-layers: ok"
