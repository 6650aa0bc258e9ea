#!/usr/bin/env bash
# Times the planners on the loads their speed is judged by, each figure for
# this build and, given a second bin folder, for that one beside it in the
# same run (the previous build, say): minima on the real catalogue (6,670
# stars) for 30 nights on one core; minima and zorv-a on one core on a
# synthetic catalogue of 200,000 stars for 3 nights (reading included), and
# minima on all cores on the same; minima on the same stars as a table (the
# suite's elements table) on one core and on all; minima on a synthetic
# catalogue of 2,000,000 stars for one night on all cores with its peak
# memory; the small run of the example catalogue (CPU time); and zorv-a on
# 200,000 stars for 30 nights on one core and on all cores, the report on
# tmpfs (/dev/shm) and on disk (build/), the reports compared, again on all
# cores over the report of the run before, and on disk the time the disk
# alone takes to write as many bytes. The synthetic catalogues and the table
# are made once under build/. Wall times on a shared machine wander: run it
# twice.
# Usage: minima/measure.sh [BIN_DIR [OTHER_BIN_DIR]] (default build/bin)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bins=("$(cd "${1:-$here/build/bin}" && pwd)")
[ -n "${2:-}" ] && bins+=("$(cd "$2" && pwd)")
real=${SUITE_SHARED_DATA:-$here/../shared/data}/catalogues/real-all.cat
cores=$(nproc)
mkdir -p "$here/build/measure"
for n in 200000 2000000; do
    [ -s "$here/build/measure/synthetic-$n.cat" ] ||
        /usr/bin/python3 "$here/examples/make_synthetic_catalogue.py" "$n" 1 "$here/build/measure/synthetic-$n.cat"
done
s200k=$here/build/measure/synthetic-200000.cat
t200k=$here/build/measure/synthetic-200000.csv
[ -s "$t200k" ] || /usr/bin/python3 "$here/tools/two_line_to_table.py" "$s200k" "$t200k"
s2m=$here/build/measure/synthetic-2000000.cat

timed() {  # label star-nights command...: prints wall, CPU, star-nights per wall second, peak memory
    local label=$1 starNights=$2 log
    shift 2
    log=$(mktemp)
    /usr/bin/time -f "%e %U %S %M" -o "$log" "$@" > /dev/null 2>&1 || true
    read -r wall user sys peak < "$log"
    rm -f "$log"
    awk -v l="$label" -v s="$starNights" -v w="$wall" -v u="$user" -v y="$sys" -v m="$peak" 'BEGIN {
        printf "  %-46s %6.3f s wall %6.3f s CPU", l, w, u + y
        if (s > 0) printf " %10.0f star-nights/s", s / (w > 0 ? w : 0.001)
        printf "  peak %6.1f MB\n", m / 1024 }'
}

zorvRun() {  # zorv-a folder jobs catalogue nights [over]: one series of ALL days from 24 Dec 2026,
    # in a new folder, or with "over" in the folder as it is, over the report of the run before
    local bin=$1 dir=$2 jobs=$3 catalogue=$4 nights=$5 over=${6:-}
    [ -n "$over" ] || { rm -rf "$dir" && mkdir -p "$dir" && ln -sf "$catalogue" "$dir/stars.cat"; }
    (cd "$dir" && printf '\n\nA\n24 12 2026\n%s\n\n' "$nights" | "$bin/zorv-a" --jobs "$jobs" stars.cat > /dev/null)
}

for bin in "${bins[@]}"; do
    echo "$bin"
    if [ -s "$real" ]; then
        timed "minima real-all, 30 nights, 1 core" $((6670 * 30)) \
            "$bin/minima" --site A --from 2026-12-24 --nights 30 --jobs 1 --format csv "$real"
    fi
    timed "minima 200,000 x 3 nights, 1 core" 600000 \
        "$bin/minima" --site A --from 2026-12-24 --nights 3 --jobs 1 --format csv "$s200k"
    timed "zorv-a 200,000 x 3 nights, 1 core" 600000 \
        bash -c "$(declare -f zorvRun); zorvRun '$bin' '$here/build/measure/zorv-disk' 1 '$s200k' 3"
    timed "minima 200,000 x 3 nights, $cores cores" 600000 \
        "$bin/minima" --site A --from 2026-12-24 --nights 3 --jobs "$cores" --format csv "$s200k"
    for jobs in 1 "$cores"; do
        timed "minima 200,000 as a table x 3 nights, $jobs cores" 600000 \
            "$bin/minima" --site A --from 2026-12-24 --nights 3 --jobs "$jobs" --format csv "$t200k"
    done
    timed "minima 2,000,000 x 1 night, $cores cores" 2000000 \
        "$bin/minima" --site A --from 2026-12-24 --nights 1 --jobs "$cores" --format csv "$s2m"
    timed "minima examples/binaries.cat (the small run)" 0 "$bin/minima" --site A "$here/examples/binaries.cat"
    for where in /dev/shm/zorv-measure-$$ "$here/build/measure/zorv-disk"; do
        for jobs in 1 "$cores"; do
            timed "zorv-a 200,000 x 30 nights, $jobs cores, ${where%%/zorv*}" 6000000 \
                bash -c "$(declare -f zorvRun); zorvRun '$bin' '$where-$jobs' $jobs '$s200k' 30"
        done
        cmp -s "$where-1/stars.ZRV" "$where-$cores/stars.ZRV" && echo "  reports of 1 and $cores cores: the same" ||
            echo "  reports of 1 and $cores cores: DIFFER"
        timed "zorv-a 200,000 x 30, $cores cores, over the last report, ${where%%/zorv*}" 6000000 \
            bash -c "$(declare -f zorvRun); zorvRun '$bin' '$where-$cores' $cores '$s200k' 30 over"
        # The floor the disk sets: the same bytes, already in memory, written
        # straight to the disk and flushed, with no search before them.
        if [ "${where#/dev/shm}" = "$where" ]; then
            sync
            timed "the disk alone: the report's bytes, written and flushed" 0 \
                dd if="$where-$cores/stars.ZRV" of="$where-dd" bs=4M oflag=direct conv=fsync status=none
            rm -f "$where-dd"
        fi
        rm -rf "$where-1" "$where-$cores"
    done
done
