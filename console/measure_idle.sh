#!/bin/bash
# Processor time and terminal output of a screen program left idle on a real
# terminal (tmux, 80 x 25). By default the program is console_demo, which
# polls the keyboard and redraws its clock field every second.
#
# Usage: measure_idle.sh PROGRAM [SECONDS]
#   PROGRAM  path of the program to start (made absolute; it runs in a fresh
#            temporary folder, $TC_DIR of tmux_check.sh)
#   SECONDS  length of the measurement, default 10
#
# Output, one line on standard output when the measurement succeeded:
#   idle for S s: processor time T ticks of 1/HZ s (P% of one core), B bytes written to the terminal (R bytes/s)
# with P = 100 * T / HZ / S to 2 decimals and R = B / S to 1 decimal; T is
# user + system time of the program's process, B every byte the program sent
# to the terminal during the S seconds.
# Exit status: 0 after the measurement and a clean quit (the shell's screen and
# a sane terminal back), 1 when a step fails (the screen is printed to
# standard error), 77 when tmux is not installed.
#
# Other programs, all optional, from the environment:
#   IDLE_ARGS    words added to the program's command line
#   IDLE_READY   text on the screen that shows the program is up; default
#                "Console demo". The measurement starts 1 s after it appears.
#   Bash functions, exported by the caller with "export -f", may use the
#   tc_* functions of tmux_check.sh:
#   idle_prepare run before the program starts (e.g. copy files to $TC_DIR)
#   idle_setup   run after IDLE_READY appeared, to reach the screen to measure
#   idle_quit    ends the program; default: the key q
#   IDLE_OUTPUT  a file that receives a copy of the bytes measured, to see
#                what a refresh sends
DEMO=$(realpath "$1")
SECONDS_IDLE=${2:-10}
source "$(dirname "$0")/tmux_check.sh"

tc_start console_idle
if declare -F idle_prepare >/dev/null; then
    idle_prepare
fi
tc_marker
tc_run "$DEMO${IDLE_ARGS:+ $IDLE_ARGS}"
tc_wait_for "${IDLE_READY:-Console demo}"
if declare -F idle_setup >/dev/null; then
    idle_setup
fi
sleep 1
pid=$(tc_program_pid)
[ -n "$pid" ] || tc_fail "no program process"
hz=$(getconf CLK_TCK)
before=$(tc_cpu_ticks "$pid")
tc_output_start "$TC_DIR/output.bin"
sleep "$SECONDS_IDLE"
after=$(tc_cpu_ticks "$pid")
tc_output_stop
[ -z "${IDLE_OUTPUT:-}" ] || cp "$TC_DIR/output.bin" "$IDLE_OUTPUT"
bytes=$(stat -c %s "$TC_DIR/output.bin" 2>/dev/null || echo 0)
ticks=$((after - before))
echo "idle for $SECONDS_IDLE s: processor time $ticks ticks of 1/$hz s" \
     "($(awk -v t="$ticks" -v hz="$hz" -v s="$SECONDS_IDLE" 'BEGIN { printf "%.2f", 100 * t / hz / s }')% of one core)," \
     "$bytes bytes written to the terminal ($(awk -v b="$bytes" -v s="$SECONDS_IDLE" 'BEGIN { printf "%.1f", b / s }') bytes/s)"
if declare -F idle_quit >/dev/null; then
    idle_quit
else
    tc_keys q
fi
tc_expect_shell_back
tc_done
