#!/bin/bash
# Processor time and terminal output of the demo screen left idle (it polls
# the keyboard and redraws its clock field every second).
# Usage: measure_idle.sh /path/to/console_demo [seconds]
DEMO=$(realpath "$1")
SECONDS_IDLE=${2:-10}
source "$(dirname "$0")/tmux_check.sh"

tc_start console_idle
tc_marker
tc_run "$DEMO"
tc_wait_for "Console demo"
sleep 1
pid=$(tc_program_pid)
[ -n "$pid" ] || tc_fail "no demo process"
hz=$(getconf CLK_TCK)
before=$(tc_cpu_ticks "$pid")
tc_output_start "$TC_DIR/output.bin"
sleep "$SECONDS_IDLE"
after=$(tc_cpu_ticks "$pid")
tc_output_stop
bytes=$(stat -c %s "$TC_DIR/output.bin" 2>/dev/null || echo 0)
ticks=$((after - before))
echo "idle for $SECONDS_IDLE s: processor time $ticks ticks of 1/$hz s" \
     "($(awk -v t="$ticks" -v hz="$hz" -v s="$SECONDS_IDLE" 'BEGIN { printf "%.2f", 100 * t / hz / s }')% of one core)," \
     "$bytes bytes written to the terminal ($(awk -v b="$bytes" -v s="$SECONDS_IDLE" 'BEGIN { printf "%.1f", b / s }') bytes/s)"
tc_keys q
tc_expect_shell_back
tc_done
