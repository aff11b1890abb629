#!/usr/bin/env bash
# Times Kerf beside the standard tools doing the same work, in one run.
#
#   bash bench/speed.sh [BUILD] [FOLDER] [PART...]
#
# BUILD: the build tree (default build/). FOLDER: where the data goes, on the
# disk to measure, about 4 GiB free (default /var/tmp/kerf-speed). PART: any
# of split, join, cold, window, memory, group, recovery (default all). Root is
# needed for the cold-cache figures and the memory group.
# RUNS (default 9) runs of each command are taken in turn, A B C A B C ...,
# the whole script pinned to the processors of PIN (default 2,3); before each
# run the previous output is deleted and `sync` is run, and for cold figures
# the page cache is dropped, for warm ones every input is read into it.
# joindel answers yes to the delete question, so the rebuilt file is flushed
# and the slices deleted; cpsync and catsync are cp and cat followed by sync,
# catsyncrm then deletes the slices too. The figures
# are medians; a ratio is the median of the run-by-run ratios. BASE=other/build
# adds that build's Kerf beside this one.
set -euo pipefail

runs=${RUNS:-9}
pin=${PIN:-2,3}
if [ -z "${KERF_SPEED_PINNED:-}" ]; then
    KERF_SPEED_PINNED=1 exec taskset -c "$pin" bash "$0" "$@"
fi

# A virtual machine that hands freed memory back to its host (free page
# reporting) makes a write into memory freed two seconds before wait for the
# host to give it back: the same cat took 0.36 s or 2.5 s. Off for the run.
reporting=/sys/module/page_reporting/parameters/page_reporting_order
if [ -w "$reporting" ]; then
    order=$(cat "$reporting")
    trap 'echo "$order" >"$reporting"' EXIT
    echo 11 >"$reporting" # above the largest block: nothing is handed back
fi

build=$(realpath "${1:-build}")
work=${2:-/var/tmp/kerf-speed}
parts=" ${*:3} "
[ "$parts" = "  " ] && parts=" split join cold window memory group recovery "
wanted() { [[ $parts == *" $1 "* ]]; }
bench=$build/tests-bin/kerf_bench
window=$build/tests-bin/kerf_window_bench
base=${BASE:+$(realpath "$BASE")}
mkdir -p "$work"
cd "$work"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

gib=1073741824
slice7=99121152 # preset 7, 48,399 blocks of 2,048 bytes
[ "$(stat -c %s big 2>/dev/null)" = $gib ] || head -c $gib /dev/urandom >big
# 10,000 slices of the custom size 1 Ko (one block each).
[ "$(stat -c %s many 2>/dev/null)" = 20480000 ] || head -c 20480000 /dev/urandom >many

# A set of slices with fingerprints, made once from a copy of the source.
makeSet() { # folder name file preset...
    local folder=$1 name=$2 file=$3
    shift 3
    if [ ! -f "$folder/$name.d" ]; then
        rm -rf "$folder"
        mkdir -p "$folder"
        cp "$file" "$folder/$name"
        "$bench" split "$folder/$name" "$@" >/dev/null
        rm "$folder/$name"
    fi
}
makeSet joinset big big 7
makeSet tenset many many 13 1 Ko
# The same 11 slices with recovery files for one slice.
if [ ! -f recset/big.par2 ]; then
    rm -rf recset && mkdir recset && cp big recset/big
    "$bench" split --secours 1 recset/big 7 >/dev/null
    rm recset/big
fi

# Contestants: NAME_clean deletes what NAME_run writes.
split_kerf_clean() { rm -f big.k?? big.d; }
split_kerf_run() { "$bench" split big 7; }
split_base_clean() { split_kerf_clean; }
split_base_run() { "$base/tests-bin/kerf_bench" split big 7; }
cp_clean() { rm -f copy; }
cp_run() { cp big copy; }
splitb_clean() { rm -rf parts && mkdir parts; }
splitb_run() { split -b $slice7 big parts/big.; }
join_kerf_clean() { rm -f joinset/big; }
join_kerf_run() { "$bench" join joinset/big.d; }
join_base_clean() { join_kerf_clean; }
join_base_run() { "$base/tests-bin/kerf_bench" join joinset/big.d; }
cat_clean() { rm -f catout; }
cat_run() { cat joinset/big.k?? >catout; }
# A join answered yes, on a copy of the set made outside the clock.
joindel_kerf_clean() { rm -rf delset && cp -r joinset delset && rm -f delset/big; }
joindel_kerf_run() { "$bench" join delset/big.d effacer; }
joindel_base_clean() { joindel_kerf_clean; }
joindel_base_run() { "$base/tests-bin/kerf_bench" join delset/big.d effacer; }
# What a user would type for the same work, with the disk waited for.
cpsync_clean() { cp_clean; }
cpsync_run() { cp big copy && sync; }
catsync_clean() { cat_clean; }
catsync_run() { cat joinset/big.k?? >catout && sync; }
catsyncrm_clean() { joindel_kerf_clean; }
catsyncrm_run() { cat delset/big.k?? >delset/big && sync && rm delset/big.k?? delset/big.d; }
window_clean() { rm -f tenset/many; }
window_run() { "$window" tenset/many.d; }
window_base_clean() { window_clean; }
window_base_run() { "$base/tests-bin/kerf_window_bench" tenset/many.d; }
engine_clean() { window_clean; }
engine_run() { "$bench" join tenset/many.d; }
tensplit_clean() { rm -f many.k* many.d; }
tensplit_run() { "$bench" split many 13 1 Ko; }
# Recovery files for one slice of 11, one block a slice, the reference client
# on as many threads as Kerf has cores.
cores=$(nproc)
secours_clean() { rm -f big.k?? big.d big.par2 big.vol*.par2; }
secours_run() { "$bench" split --secours 1 big 7; }
par2create_clean() { rm -f recset/p.par2 recset/p.vol*.par2; }
par2create_run() { (cd recset && par2 create -q -t"$cores" -T"$cores" -s$slice7 -c1 -n1 p.par2 big.k??); }
kerfrepair_clean() { rm -f recset/big.k05; }
kerfrepair_run() { "$bench" repair recset/big.d; }
kerfjoin_clean() { rm -f recset/big.k05 recset/big; }
kerfjoin_run() { "$bench" join recset/big.d; }
par2repair_clean() { rm -f recset/big.k05 recset/big.k05.1; }
par2repair_run() { (cd recset && par2 repair -q -t"$cores" -T"$cores" big.par2); }

# Every file a contestant reads, into the page cache: a join or split gives
# back the cache of an input it found only partly there.
# (cat does not read what it sends to /dev/null.)
warmUp() {
    local f
    for f in big joinset/* recset/*; do
        dd if="$f" of=/dev/null bs=8M status=none
    done
    cat tenset/* | cat >/dev/null
}

# Microseconds of one run, after sync and, for cold runs, a dropped page
# cache, for warm runs the inputs read into it.
once() { # cold|warm name
    "$2_clean"
    sync
    if [ "$1" = cold ]; then
        echo 3 >/proc/sys/vm/drop_caches
    else
        warmUp
    fi
    local t0 t1
    t0=$(date +%s%N)
    "$2_run" >/dev/null
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs the contestants in turn; prints one line each: median seconds and the
# median ratio to the first contestant.
compare() { # title cold|warm name...
    local title=$1 cache=$2
    shift 2
    local -A times
    local r name
    for ((r = 0; r < runs; r++)); do
        for name in "$@"; do
            times[$name]+="$(once "$cache" "$name") "
        done
    done
    echo "## $title ($cache cache, $runs runs)"
    local first=$1
    for name in "$@"; do
        local m ratio
        m=$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median)
        ratio=$(paste <(tr ' ' '\n' <<<"${times[$first]}" | grep .) <(tr ' ' '\n' <<<"${times[$name]}" | grep .) |
            awk '{ print $1 / $2 }' | median)
        printf '  %-12s %7.3f s   %s / %s = %.2f\n' "$name" "$(awk "BEGIN { print $m / 1e6 }")" "$first" "$name" "$ratio"
        "${name}_clean"
    done
}

# Peak resident memory of one run, in MiB; what the command prints goes to a file.
peak() { # label clean-name command...
    local label=$1 clean=$2
    shift 2
    "${clean}_clean"
    sync
    local kib
    kib=$({ /usr/bin/time -v "$@" >peakout; } 2>&1 | awk -F': ' '/Maximum resident set size/ { print $2 }')
    "${clean}_clean"
    rm -f peakout
    awk "BEGIN { printf \"  %-34s %5.1f MiB\\n\", \"$label\", $kib / 1024 }"
}

with_base() { # names of this build's contestants, each followed by the base's when BASE is set
    local name
    for name in "$@"; do
        echo "$name"
        [ -n "$base" ] && [ "$(type -t "${name%_kerf}_base_run")" = function ] && echo "${name%_kerf}_base"
    done
    return 0
}

if wanted split; then
    compare "split 1 GiB, preset 7 (11 slices), fingerprints" warm $(with_base split_kerf) cp splitb
fi
if wanted join; then
    compare "join 1 GiB, 11 slices, fingerprints checked" warm $(with_base join_kerf) cp cat
    compare "join 1 GiB, 11 slices, then the slices deleted" warm $(with_base joindel_kerf) cpsync catsync catsyncrm
fi
if wanted cold; then
    compare "split 1 GiB, preset 7 (11 slices), fingerprints" cold $(with_base split_kerf) cp splitb
    compare "join 1 GiB, 11 slices, fingerprints checked" cold $(with_base join_kerf) cp cat
    compare "join 1 GiB, 11 slices, then the slices deleted" cold $(with_base joindel_kerf) cpsync catsync catsyncrm
fi
if wanted window; then
    compare "join 10,000 slices of 2,048 bytes: the window (offscreen) / the engine alone" warm \
        window $([ -n "$base" ] && echo window_base) engine
fi
if wanted recovery; then
    compare "recovery files for 1 slice of 11 (1 GiB, preset 7): par2 create / the split with them / without" \
        warm par2create secours split_kerf
    compare "repair of 1 missing slice of 11: par2 repair / Kerf's repair alone / the join repairing first" \
        warm par2repair kerfrepair kerfjoin
    kerfrepair_run >/dev/null # the set whole again for the next run of the script
fi
if wanted memory; then
    echo "## peak memory (/usr/bin/time -v, maximum resident set size)"
    peak "split 1 GiB, preset 7" split_kerf "$bench" split big 7
    peak "join 1 GiB, 11 slices" join_kerf "$bench" join joinset/big.d
    peak "split into 10,000 slices" tensplit "$bench" split many 13 1 Ko
    peak "join 10,000 slices" engine "$bench" join tenset/many.d
    peak "join 10,000 slices, window" window "$window" tenset/many.d
    peak "cp 1 GiB" cp cp big copy
    peak "cat 11 slices" cat cat joinset/big.k01 joinset/big.k02 joinset/big.k03 joinset/big.k04 joinset/big.k05 \
        joinset/big.k06 joinset/big.k07 joinset/big.k08 joinset/big.k09 joinset/big.k10 joinset/big.k11
fi
if wanted group; then
    # Bytes read from the disk by one cold run inside a memory group of 256 MiB,
    # against the bytes of the set: sectors read by the disk that holds FOLDER
    # (/sys/class/block/DISK/stat), so nothing else may read from it meanwhile.
    # (The process's own count, time -f %I, sometimes reported a fraction of
    # a cold run's reads.)
    if grep -qw memory /sys/fs/cgroup/cgroup.controllers 2>/dev/null; then
        group=/sys/fs/cgroup/kerf-speed limit=memory.max
    else
        group=/sys/fs/cgroup/memory/kerf-speed limit=memory.limit_in_bytes
    fi
    mkdir -p "$group"
    echo $((256 << 20)) >"$group/$limit"
    disk=/sys/class/block/$(basename "$(df --output=source . | tail -1)")/stat
    echo "## bytes read from the disk, cold, in a memory group of 256 MiB ($group)"
    sectorsRead() { awk '{ print $3 }' "$disk"; }
    inGroup() { # label clean-name command...
        local label=$1 clean=$2 r before
        shift 2
        for ((r = 0; r < 3; r++)); do
            "${clean}_clean"
            sync
            echo 3 >/proc/sys/vm/drop_caches
            before=$(sectorsRead)
            sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$group" "$@" >/dev/null
            awk -v l="$label" -v n=$(($(sectorsRead) - before)) \
                'BEGIN { printf "  %-34s %.3f times the set\n", l, n * 512 / 1073741824 }'
        done
        "${clean}_clean"
    }
    inGroup "join 1 GiB, 11 slices" join_kerf "$bench" join joinset/big.d
    [ -n "$base" ] && inGroup "join 1 GiB, 11 slices (BASE)" join_base "$base/tests-bin/kerf_bench" join joinset/big.d
    inGroup "split 1 GiB, preset 7" split_kerf "$bench" split big 7
    [ -n "$base" ] && inGroup "split 1 GiB, preset 7 (BASE)" split_base "$base/tests-bin/kerf_bench" split big 7
    inGroup "cat 11 slices" cat sh -c 'cat joinset/big.k?? >catout'
    rmdir "$group"
fi
