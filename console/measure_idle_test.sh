#!/bin/bash
# measure_idle.sh keeps its command line, its output line and its hooks:
# other programs' measurements call it.
# Usage: measure_idle_test.sh /path/to/console_demo
DIR=$(dirname "$0")
LINE='^idle for 1 s: processor time [0-9]+ ticks of 1/[0-9]+ s \([0-9]+\.[0-9]{2}% of one core\), [0-9]+ bytes written to the terminal \([0-9]+\.[0-9] bytes/s\)$'

check() {
    local out status
    out=$("$@")
    status=$?
    [ "$status" = 77 ] && exit 77
    [ "$status" = 0 ] || { echo "FAIL: $* ended with $status" >&2; exit 1; }
    printf '%s\n' "$out" | grep -qE "$LINE" || { echo "FAIL: unexpected output: $out" >&2; exit 1; }
    echo "$out"
}

check bash "$DIR/measure_idle.sh" "$1" 1

idle_prepare() { touch "$TC_DIR/prepared"; }
idle_setup() {
    [ -f "$TC_DIR/prepared" ] || tc_fail "idle_prepare did not run"
    tc_keys Up
    tc_wait_for "Last key: 0 72 Up" 3
}
export QUIT_MARK
QUIT_MARK=$(mktemp) && rm -f "$QUIT_MARK" || exit 1
trap 'rm -f "$QUIT_MARK"' EXIT
idle_quit() { touch "$QUIT_MARK"; tc_keys Q; }
export -f idle_prepare idle_setup idle_quit
IDLE_ARGS=--quiet IDLE_READY="b beeps, q quits" check bash "$DIR/measure_idle.sh" "$1" 1
[ -f "$QUIT_MARK" ] || { echo "FAIL: idle_quit did not run" >&2; exit 1; }
