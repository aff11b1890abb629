#!/usr/bin/env bash
# Times the readers of received text on files of a mebibyte built to make a
# reader take the square of their length, beside grep reading the same bytes.
#
#   bash bench/readers.sh [BUILD] [FOLDER]
#
# BUILD: the build tree (default build/). FOLDER: where the files go (default
# /var/tmp/kerf-readers). RUNS (default 9): runs of each, medians printed. Each
# KerfLite run is the whole process, typed the script's name and answering no.
set -euo pipefail

runs=${RUNS:-9}
build=$(realpath "${1:-build}")
work=${2:-/var/tmp/kerf-readers}
mkdir -p "$work"
cd "$work"
mib=1048576

# A script's first line "[" and then "]" a million times; the same with blanks
# before the last "]"; half a mebibyte of "[" and then of "]"; a line of "=".
python3 - "$mib" <<'PY'
import sys
n = int(sys.argv[1])
files = {
    "brackets": b"[" + b"]" * (n - 1),
    "blanks": b"[" + b" " * (n - 2) + b"]",
    "halves": b"[" * (n // 2) + b"]" * (n // 2),
    "equals": b"=" * n,
}
for name, body in files.items():
    with open(name + ".d", "wb") as f:
        f.write(body)
PY

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
timed() { # prints the seconds one command takes
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

printf '| file (1 MiB) | KerfLite, whole run | grep -c "^\\[" |\n|---|---|---|\n'
for name in brackets blanks halves equals; do
    lite=$(for _ in $(seq "$runs"); do timed bash -c "printf '$name\nn\n' | '$build/bin/KerfLite.exe'"; done | median)
    grepped=$(for _ in $(seq "$runs"); do timed grep -c '^\[' "$name.d"; done | median)
    printf '| %s | %.3f s | %.3f s |\n' "$name" "$lite" "$grepped"
done
for name in brackets blanks halves equals; do
    "$build/tests-bin/profile_bench" "$name.d" "$runs"
done
