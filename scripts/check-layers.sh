#!/usr/bin/env bash
# Checks, from what the compiler itself read during the build, that no folder
# includes from a layer above it, that platform/ and slice/ stay free of Qt and
# kerf/desktop/ on QtCore alone, and that neither headers nor units (a .cpp
# with its .h) include each other, directly or in a circle.
# Run after a build: bash scripts/check-layers.sh [BUILD]
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../build}")
[[ -f "$build/CMakeCache.txt" ]] || { echo "check-layers: $build is no build folder; build first"; exit 1; }
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
deps=$(ninja -C "$build" -t deps)
if ! grep -q '(VALID)$' <<<"$deps" || grep -q '(STALE)$' <<<"$deps"; then
  echo "check-layers: $build is not built or not up to date; build first"
  exit 1
fi

# layer: the layers it may include from, besides itself
declare -A allowed=(
  [platform]=""
  [slice]="platform"
  [kerflite]="platform slice"
  [widgets]="platform"
  [kerf/desktop]="platform"
  [kerf]="platform slice widgets kerf/desktop"
  [upkeep/crypto]="platform"
  [upkeep/sign]="platform upkeep/crypto"
  [upkeep]="platform widgets upkeep/crypto"
)
# layer: the Qt modules it may read
declare -A qt=([platform]="" [slice]="" [kerf/desktop]="QtCore")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Resolves both paths of each "reader<TAB>read" line, relative to the build
# folder or through the include folders' links, to the real file.
resolve() {
  tr '\t' '\n' <"$1" | sort -u >"$work/paths"
  (cd "$build" && xargs -r -d '\n' -a "$work/paths" realpath -m --) >"$work/real"
  awk -F'\t' 'FILENAME == ARGV[1] { name[FNR] = $0; next }
              FILENAME == ARGV[2] { real[name[FNR]] = $0; next }
              { print real[$1] "\t" real[$2] }' "$work/paths" "$work/real" "$1"
}

# What each unit read: ninja keeps every object's dependencies from the
# compiler; the first is the unit's own source.
awk -v OFS='\t' '
  /^[^ ]/ { unit = ""; next }
  /^    / { sub(/^    /, ""); if (unit == "") unit = $0; else print unit, $0 }' <<<"$deps" >"$work/unit-deps"
resolve "$work/unit-deps" >"$work/read"

# What each header reads, asked of the compiler with the flags of a unit
# beside it: a header no unit includes is checked all the same, and a circle of
# headers shows even where include guards hide it from the units.
awk '/^[^ ]/ { object = $1; sub(/:$/, "", object); getline; sub(/^ +/, ""); print object "\t" $0 }' <<<"$deps" >"$work/objects"
awk -F'\t' '{ print $2 }' "$work/objects" | (cd "$build" && xargs -r -d '\n' realpath -m --) |
  paste "$work/objects" - | awk -F'\t' -v top="$source/" -v OFS='\t' '
    index($3, top) == 1 { folder = substr($3, length(top) + 1); sub(/\/[^\/]*$/, "", folder)
                          if (!(folder in seen)) { seen[folder] = 1; print folder, $1 } }' >"$work/folders"
: >"$work/header-deps"
: >"$work/header-errors"
while IFS=$'\t' read -r folder object; do
  [[ -v "allowed[$folder]" ]] || continue
  command=$(ninja -C "$build" -t commands -s "$object" |
    sed -E 's/^[^ ]*ccache //; s/ -MD -MT [^ ]+ -MF [^ ]+//; s/ -o [^ ]+ -c [^ ]+$//')
  for header in "$source/$folder"/*.h; do
    [[ -e "$header" ]] || continue
    printf '%s\n' "$header"
  done | while read -r header; do
    printf '%s\t%s\n' "$header" "$command"
  done
done <"$work/folders" >"$work/header-commands"
# Each header's answer goes to a file of its own: four writers on one pipe
# would cut each other's lines.
header_deps() {
  local header=$1 command=$2 out answer
  answer=$(mktemp "$WORK/answer.XXXXXX")
  if out=$(cd "$BUILD" && eval "$command -w -M -x c++ '$header'" 2>/dev/null); then
    tr -d '\\\n' <<<"$out" | tr -s ' ' '\n' | tail -n +3 | awk -v h="$header" 'NF { print h "\t" $0 }' >"$answer"
  else
    printf 'ERROR\t%s\t%s\n' "$header" "$(cd "$BUILD" && eval "$command -M -x c++ '$header'" 2>&1 | grep -m1 'error')" >"$answer"
  fi
}
export -f header_deps
export BUILD="$build" WORK="$work"
awk -F'\t' '{ print $1; print $2 }' "$work/header-commands" |
  xargs -d '\n' -n 2 -P 4 bash -c 'header_deps "$1" "$2"' _
cat "$work"/answer.* >"$work/header-out" 2>/dev/null || true
grep -v '^ERROR' "$work/header-out" >"$work/header-deps" || true
resolve "$work/header-deps" >>"$work/read"

failed=0
if grep '^ERROR' "$work/header-out" | cut -f2- | sed "s|^$source/|  |" | grep .; then
  failed=1
fi

# Layers and Qt, over every file each unit and header read.
for layer in "${!allowed[@]}"; do printf 'allowed\t%s\t%s\n' "$layer" "${allowed[$layer]}"; done >"$work/rules"
for layer in "${!qt[@]}"; do printf 'qt\t%s\t%s\n' "$layer" "${qt[$layer]}"; done >>"$work/rules"
awk -F'\t' -v top="$source/" '
  function layer(path,   rest, best, l) {
    if (index(path, top) != 1) return ""
    rest = substr(path, length(top) + 1); best = ""
    for (l in allowed) if (index(rest, l "/") == 1 && length(l) > length(best)) best = l
    return best
  }
  FILENAME == ARGV[1] { if ($1 == "allowed") allowed[$2] = " " $2 " " $3 " "; else qt[$2] = " " $3 " "; next }
  {
    from = layer($1)
    if (from == "") next
    to = layer($2)
    if (to != "" && index(allowed[from], " " to " ") == 0)
      print "  " substr($1, length(top) + 1) " reads " substr($2, length(top) + 1) ", above " from "/"
    if ((from in qt) && match($2, /\/qt6\/Qt[A-Za-z]+\//)) {
      module = substr($2, RSTART + 5, RLENGTH - 6)
      if (index(qt[from], " " module " ") == 0 && !seen[$1, module]++)
        print "  " substr($1, length(top) + 1) " reads " $2 " (" from "/ may not use " module ")"
    }
  }' "$work/rules" "$work/read" | sort -u >"$work/layer-faults"
echo "check-layers: every folder includes only from the layers below it, Qt where allowed"
if [[ -s "$work/layer-faults" ]]; then cat "$work/layer-faults"; failed=1; fi

# Circles: a header is a node, and so is a unit (a file without its extension).
awk -F'\t' -v top="$source/" '
  function layered(path,   l) { if (index(path, top) != 1) return 0
                                for (l in allowed) if (index(path, top l "/") == 1) return 1; return 0 }
  FILENAME == ARGV[1] { if ($1 == "allowed") allowed[$2] = 1; next }
  layered($1) && layered($2) && $1 != $2 {
    from = substr($1, length(top) + 1); to = substr($2, length(top) + 1)
    if (from ~ /\.h$/) print "header\t" from "\t" to
    sub(/\.[^.\/]*$/, "", from); sub(/\.[^.\/]*$/, "", to)
    if (from != to) print "unit\t" from "\t" to
  }' "$work/rules" "$work/read" | sort -u >"$work/edges"
echo "check-layers: no two headers include each other"
awk -F'\t' '$1 == "header" { edge[$2 "\t" $3] = 1 }
  END { for (e in edge) { split(e, p, "\t"); if (p[1] < p[2] && ((p[2] "\t" p[1]) in edge)) print "  " p[1] " and " p[2] " include each other" } }' \
  "$work/edges" | sort >"$work/header-circles"
if [[ -s "$work/header-circles" ]]; then cat "$work/header-circles"; failed=1; fi
echo "check-layers: no circle of units"
awk -F'\t' '$1 == "unit" { print $2, $3 }' "$work/edges" | tsort 2>"$work/unit-circles" >/dev/null || true
if [[ -s "$work/unit-circles" ]]; then
  sed -E 's/^tsort: -: input contains a loop:/  a circle of units:/; s/^tsort: /    /' "$work/unit-circles"
  failed=1
fi

if ((failed)); then
  echo "check-layers: FAILED"
  exit 1
fi
echo "check-layers: ok"
