#!/bin/bash
# Processor time of the calculator left in real-time mode (it refreshes its
# screen every second and waits for keys in between).
# Usage: measure_idle.sh /path/to/kelvaris [seconds]
KELVARIS=$(realpath "$1")
SECONDS_IDLE=${2:-10}
source "$(dirname "$0")/../console/tmux_check.sh"

tc_start kelvaris_idle
tc_marker
tc_run "$KELVARIS"
tc_wait_for "K  E  L  V  A  R  I  S"
sleep 1
pid=$(tc_program_pid)
[ -n "$pid" ] || tc_fail "no calculator process"
hz=$(getconf CLK_TCK)
before=$(tc_cpu_ticks "$pid")
tc_output_start "$TC_DIR/output.bin"
sleep "$SECONDS_IDLE"
after=$(tc_cpu_ticks "$pid")
tc_output_stop
bytes=$(stat -c %s "$TC_DIR/output.bin" 2>/dev/null || echo 0)
ticks=$((after - before))
echo "real-time mode for $SECONDS_IDLE s: processor time $ticks ticks of 1/$hz s" \
     "($(awk -v t="$ticks" -v hz="$hz" -v s="$SECONDS_IDLE" 'BEGIN { printf "%.2f", 100 * t / hz / s }')% of one core)," \
     "$bytes bytes written to the terminal"
tc_keys Left Enter
tc_wait_for "Exit Kelvaris ? (Y/N)"
tc_keys y
tc_expect_shell_back
tc_done
