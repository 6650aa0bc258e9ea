#!/usr/bin/env bash
# Compares the planners' outputs of two builds byte for byte: every format of
# minima (text, wide text, CSV, JSON, ICS, HTML), as listed and as a plan
# (--plan), on a catalogue for 30 nights at two sites and with each epoch
# scale, minima's text, CSV and JSON at one site on the catalogue written as
# a table, and on a large catalogue (given as a fourth argument) for 3 nights;
# and zorv's reports at all five sites in both modes (ONLY and ALL), on one
# thread and on all cores. Used before a change to the planners' speed lands:
# the new build must write what the old wrote.
# Usage: tools/compare_planners.sh OLD_BIN_DIR NEW_BIN_DIR [CATALOGUE [LARGE_CATALOGUE]]
# (the catalogue defaults to real-all.cat under $SUITE_SHARED_DATA, else
# ../shared/data; with COMPARE_PLANNERS=minima in the environment zorv is
# left out)
# Prints one line per comparison and exits 1 when any output differs.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
old=${1:?usage: compare_planners.sh OLD_BIN_DIR NEW_BIN_DIR [CATALOGUE]}
old=$(cd "$old" && pwd)
new=${2:?usage: compare_planners.sh OLD_BIN_DIR NEW_BIN_DIR [CATALOGUE]}
new=$(cd "$new" && pwd)
catalogue=${3:-${SUITE_SHARED_DATA:-$here/../shared/data}/catalogues/real-all.cat}
[ -s "$catalogue" ] || { echo "compare_planners.sh: no catalogue $catalogue" >&2; exit 2; }
large=${4:-}
[ -z "$large" ] || [ -s "$large" ] || { echo "compare_planners.sh: no catalogue $large" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0

same() {  # label file-a file-b
    if cmp -s "$2" "$3"; then
        printf 'same     %s (%s bytes)\n' "$1" "$(stat -c %s "$2")"
    else
        printf 'DIFFERS  %s\n' "$1"
        differ=1
    fi
}

# minimaBoth LABEL ARGS...: both builds' minima on the same arguments, output and messages compared.
minimaBoth() {
    local label=$1
    shift
    "$old/minima" "$@" > "$work/old.out" 2> "$work/old.err"
    echo "status $?" >> "$work/old.err"
    "$new/minima" "$@" > "$work/new.out" 2> "$work/new.err"
    echo "status $?" >> "$work/new.err"
    same "minima $label" "$work/old.out" "$work/new.out"
    same "minima $label (stderr)" "$work/old.err" "$work/new.err"
}

for site in A C; do
    for epochs in hjd bjd-tdb; do
        for plan in "" --plan; do
            for format in text wide csv json ics html; do
                args=(--site "$site" --from 2026-12-24 --nights 30 --epochs "$epochs" $plan)
                if [ "$format" = wide ]; then args+=(--wide); else args+=(--format "$format"); fi
                for jobs in 1 0; do
                    j=(); [ "$jobs" = 1 ] && j=(--jobs 1)
                    minimaBoth "site $site $epochs $format${plan:+ plan} jobs ${jobs/0/all}" "${args[@]}" "${j[@]}" "$catalogue"
                done
            done
        done
    done
done

# The same stars as the suite's elements table, which minima cuts by its rows.
/usr/bin/python3 "$here/tools/two_line_to_table.py" "$catalogue" "$work/stars.csv"
for format in text csv json; do
    for jobs in 1 0; do
        j=(); [ "$jobs" = 1 ] && j=(--jobs 1)
        minimaBoth "table $format jobs ${jobs/0/all}" --site A --from 2026-12-24 --nights 30 --format "$format" "${j[@]}" \
            "$work/stars.csv"
    done
done

if [ -n "$large" ]; then
    for format in text csv json; do
        for jobs in 1 0; do
            j=(); [ "$jobs" = 1 ] && j=(--jobs 1)
            minimaBoth "$(basename "$large") 3 nights $format jobs ${jobs/0/all}" \
                --site A --from 2026-12-24 --nights 3 --format "$format" "${j[@]}" "$large"
        done
    done
fi

[ "${COMPARE_PLANNERS:-}" = minima ] && exit $differ

# zorv names its report after the catalogue and writes it beside the answers' folder.
for site in a b c d e; do
    for mode in O A; do
        for jobs in 1 15; do
            for side in old new; do
                dir=$work/zorv-$side
                rm -rf "$dir" && mkdir -p "$dir"
                cp "$catalogue" "$dir/stars.cat"
                bin=$old; [ "$side" = new ] && bin=$new
                (cd "$dir" && printf '\n\n%s\n14 11 2026\n30\n\n' "$mode" |
                    "$bin/zorv-$site" --jobs "$jobs" stars.cat > screen.txt 2>&1)
            done
            same "zorv-$site mode $mode jobs $jobs" "$work/zorv-old/stars.ZRV" "$work/zorv-new/stars.ZRV"
            same "zorv-$site mode $mode jobs $jobs (screen)" "$work/zorv-old/screen.txt" "$work/zorv-new/screen.txt"
        done
    done
done
exit $differ
