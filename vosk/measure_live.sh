#!/bin/bash
# Processor time of the live display left running, and the time from a key
# press to the changed screen, on a real terminal (tmux, 80 x 25).
# Usage: measure_live.sh /path/to/vosk /path/to/examples /path/to/console [seconds]
set -u
VOSK=$(realpath "$1")
EXAMPLES=$(realpath "$2")
source "$3/tmux_check.sh"
SECONDS_LIVE=${4:-10}

tc_start vosk_measure
cp "$EXAMPLES/binaries.cat" "$EXAMPLES/vosk.cfg" "$TC_DIR/"
tc_marker
tc_run "$VOSK binaries"
tc_wait_for "Enter Time Zone"
tc_keys Enter
tc_wait_for "OPTIONS :"
tc_keys f
tc_wait_for "Enter Star Position"
tc_keys Enter
tc_wait_for "is THAT what You WANTED"
tc_keys y
tc_wait_for "Telescope on East"
tc_keys Enter
tc_wait_for "COMPUTER═TIME"
sleep 1

pid=$(tc_program_pid)
[ -n "$pid" ] || tc_fail "no vosk process"
hz=$(getconf CLK_TCK)
before=$(tc_cpu_ticks "$pid")
tc_output_start "$TC_DIR/output.bin"
sleep "$SECONDS_LIVE"
after=$(tc_cpu_ticks "$pid")
tc_output_stop
bytes=$(stat -c %s "$TC_DIR/output.bin" 2>/dev/null || echo 0)
ticks=$((after - before))
echo "live display for $SECONDS_LIVE s: processor time $ticks ticks of 1/$hz s" \
     "($(awk -v t="$ticks" -v hz="$hz" -v s="$SECONDS_LIVE" 'BEGIN { printf "%.2f", 100 * t / hz / s }')% of one core)," \
     "$bytes bytes written to the terminal"

# Key to screen: M switches the time box title; poll the pane until it shows.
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
