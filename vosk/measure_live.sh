#!/bin/bash
# Processor time of the live display left running, measured by
# console/measure_idle.sh, and the time from a key press to the changed
# screen, on a real terminal (tmux, 80 x 25).
# Usage: measure_live.sh /path/to/vosk /path/to/examples /path/to/console [seconds]
#
# measure_idle.sh starts the program it is given, waits for the text
# "Console demo", measures, types q and expects the shell back. The program
# handed to it here is a small starter that runs vosk on a catalogue of one
# star named "Console demo" and, in the background, answers vosk's questions
# through tmux until the live display runs: the name shows on the
# confirmation just before it, and measure_idle.sh waits a second before it
# measures. The live display ignores the q; the starter's helper leaves it
# with Esc once the measurement is over and quits from the menu.
set -u
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
    echo "usage: $0 VOSK EXAMPLES CONSOLE [SECONDS]" >&2
    echo "  VOSK      the vosk program (e.g. build/bin/vosk)" >&2
    echo "  EXAMPLES  the folder of vosk.cfg and binaries.cat (examples/)" >&2
    echo "  CONSOLE   the folder of measure_idle.sh and tmux_check.sh (console/)" >&2
    echo "  SECONDS   length of the measurement of the live display, default 10" >&2
    exit 2
fi
VOSK=$(realpath "$1")
EXAMPLES=$(realpath "$2")
CONSOLE=$(realpath "$3")
SECONDS_LIVE=${4:-10}

# make_starter FOLDER HOLD: FOLDER/vosk_live runs vosk there at its live
# display; with HOLD (seconds) it leaves the display after that long and quits.
make_starter() {
    local folder=$1 hold=$2
    cp "$EXAMPLES/vosk.cfg" "$folder/"
    { echo "Console demo"; sed -n 2p "$EXAMPLES/binaries.cat"; } >"$folder/live.cat"
    cat >"$folder/drive" <<EOF
#!/bin/bash
# Answers vosk's questions through tmux (\$TMUX_PANE is the pane vosk runs in).
send() { tmux send-keys -t "\$TMUX_PANE" "\$@"; }
wait_for() {
    local i
    for i in \$(seq 400); do
        tmux capture-pane -p -t "\$TMUX_PANE" | grep -qF -- "\$1" && return 0
        sleep 0.025
    done
    exit 1
}
wait_for "Enter Time Zone"; send Enter
wait_for "OPTIONS :"; send f
wait_for "Enter Star Position"; send Enter
wait_for "is THAT what You WANTED"; send y
wait_for "Telescope on East"; send Enter
wait_for "COMPUTER═TIME"
[ -n "$hold" ] || exit 0
sleep $hold
send Escape
wait_for "OPTIONS :"
kill -0 "\$1" 2>/dev/null && send q
EOF
    cat >"$folder/vosk_live" <<EOF
#!/bin/bash
cd "$folder" || exit 1
bash "$folder/drive" \$\$ </dev/null >/dev/null 2>&1 &
exec "$VOSK" live
EOF
    chmod +x "$folder/vosk_live"
}

# Processor time and terminal output of the live display.
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vosk-live.XXXXXX") || exit 1
trap 'rm -rf "$WORK"' EXIT
make_starter "$WORK" $((SECONDS_LIVE + 2))
bash "$CONSOLE/measure_idle.sh" "$WORK/vosk_live" "$SECONDS_LIVE" || exit $?
rm -rf "$WORK"

# Key to screen: M switches the time box title; poll the pane until it shows.
source "$CONSOLE/tmux_check.sh"
tc_start vosk_latency
make_starter "$TC_DIR" ""
tc_marker
tc_run "$TC_DIR/vosk_live"
tc_wait_for "COMPUTER═TIME"
sleep 1

latency() {
    local want=$1 key=$2 t0 t1
    t0=$(date +%s%N)
    tc_keys "$key"
    while ! tc_screen | grep -qF -- "$want"; do
        t1=$(date +%s%N)
        [ $(( (t1 - t0) / 1000000 )) -lt 5000 ] || tc_fail "\"$want\" did not appear"
    done
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000 ))
}
total=0 worst=0 n=10
for i in $(seq $n); do
    a=$(latency "MANUAL═TIME" m)
    b=$(latency "COMPUTER═TIME" m)
    for us in $a $b; do
        total=$((total + us))
        [ "$us" -gt "$worst" ] && worst=$us
    done
    sleep 0.2
done
echo "key press to changed screen over $((2 * n)) presses: mean $((total / (2 * n) / 1000)) ms," \
     "worst $((worst / 1000)) ms (each includes the polling of tmux capture-pane)"

tc_keys Escape
tc_wait_for "OPTIONS :"
tc_keys q
tc_expect_shell_back
tc_done
