#!/usr/bin/env bash
# Starts the suite on the example data: plans tonight's minima with the
# planner, shows the report, lists tonight's eclipses with the precise
# planner at the same site, then opens the pointing assistant and, after it,
# the calculator. It works in a scratch copy under build/tour/, so the
# repository stays as it is. Usage: examples/tour.sh [folder of the executables]
set -euo pipefail
examples=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$examples/../build/bin}
for program in zorv-a minima vosk kelvaris; do
    if [ ! -x "$bin/$program" ]; then
        echo "tour: $bin/$program is missing; build first (see README.md)" >&2
        exit 1
    fi
done

work=$examples/../build/tour
mkdir -p "$work"
work=$(cd "$work" && pwd)
cp "$examples/binaries.cat" "$examples/vosk.cfg" "$work/"
cd "$work"

# Answers: keep the proposed report name, the zenith-distance limit and the
# ONLY mode (Enter each), tonight's date, one night, no further series.
printf '\n\n\n%s\n1\n\n' "$(date +'%d %m %Y')" | "$bin/zorv-a" binaries.cat
echo
echo "The plan is in $work/binaries.ZRV;"
echo "its lines are 124 columns wide."
if [ -t 0 ] && [ -t 1 ]; then
    # On a terminal the report goes through a pager that cuts its lines at
    # the screen's edge instead of wrapping them (arrows scroll sideways, q
    # leaves): $PAGER, with less told not to wrap, or less -S.
    read -r -p "Press Enter to read it (q leaves the pager) ... " _
    if [ -n "${PAGER:-}" ]; then
        LESS="${LESS:-} -S" $PAGER binaries.ZRV
    elif command -v less >/dev/null; then
        less -S binaries.ZRV
    else
        cut -c1-"$(tput cols 2>/dev/null || echo 80)" binaries.ZRV
    fi
else
    cat binaries.ZRV
fi
echo
echo "The same catalogue with the precise planner, tonight at the same site:"
"$bin/minima" --site A binaries.cat
if [ ! -t 0 ] || [ ! -t 1 ]; then
    echo "tour: not on a terminal, so the interactive programs are not started" >&2
    exit 0
fi
read -r -p "Press Enter to start vosk on the same catalogue (Q quits it) ... " _
"$bin/vosk" binaries.cat
read -r -p "Press Enter to start kelvaris (Quit, then Y, leaves it) ... " _
"$bin/kelvaris"
