#!/usr/bin/env bash
# Times minima on the loads its speed is judged by and prints star-nights per
# second and peak memory: the real catalogue (6,670 stars) for 30 nights, and
# a synthetic catalogue of 2,000,000 stars for one night, each on one core
# and on all cores. The synthetic catalogue is made once under build/.
# Usage: minima/measure.sh [minima executable] [real catalogue]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
minima=${1:-$here/build/bin/minima}
real=${2:-$here/../shared/data/catalogues/real-all.cat}
synthetic=$here/build/synthetic-2000000.cat
if [ ! -s "$synthetic" ]; then
    /usr/bin/python3 "$here/examples/make_synthetic_catalogue.py" 2000000 1 "$synthetic"
fi

run() {  # name stars nights jobs catalogue
    local name=$1 stars=$2 nights=$3 jobs=$4 catalogue=$5 log
    log=$(mktemp)
    /usr/bin/time -f "%e %U %M" -o "$log" "$minima" --site A --from 2026-12-24 --nights "$nights" --jobs "$jobs" \
        --format csv "$catalogue" > /dev/null
    read -r wall user peak < "$log"
    rm -f "$log"
    awk -v n="$name" -v s="$stars" -v k="$nights" -v j="$jobs" -v w="$wall" -v u="$user" -v m="$peak" 'BEGIN {
        printf "%-22s jobs %2d: %6.2f s wall, %6.2f s user, %9.0f star-nights/s, peak %6.1f MB\n",
               n, j, w, u, s * k / w, m / 1024 }'
}

cores=$(nproc)
if [ -s "$real" ]; then
    run "real-all, 30 nights" 6670 30 1 "$real"
    run "real-all, 30 nights" 6670 30 "$cores" "$real"
fi
run "synthetic, 1 night" 2000000 1 1 "$synthetic"
run "synthetic, 1 night" 2000000 1 "$cores" "$synthetic"
