#!/bin/bash
# The screen programs on terminal types that lack what a cell screen needs:
# TERM=dumb (no cursor addressing) is refused with a message and status 1;
# on a vt100 (no second screen to give back) the program's screen is cleared
# at exit, so the shell does not go on over it.
# Usage: terminal_types_tmux_test.sh /path/to/vosk /path/to/kelvaris [console dir]
VOSK=$(realpath "$1")
KELVARIS=$(realpath "$2")
CONSOLE_DIR=${3:-$(dirname "$0")}
source "$CONSOLE_DIR/tmux_check.sh"

tc_start terminal_types

for program in "$VOSK" "$KELVARIS"; do
    tc_marker
    tc_run "TERM=dumb $program; echo EXIT=\$?"
    # The status on a line of its own: the typed command line holds "EXIT="
    # too, long before a slow (sanitizer) build has ended.
    for i in $(seq 150); do tc_screen | grep -qxE "EXIT=[0-9]+" && break; sleep 0.1; done
    tc_expect_screen "cannot move the cursor (check TERM)"
    tc_screen | grep -qx "EXIT=1" || tc_fail "TERM=dumb: $program does not end with status 1"
    tc_expect_shell_back
done

# vosk: quit from the menu; the menu is gone from the screen.
tc_marker
tc_run "TERM=vt100 $VOSK"
tc_wait_for "Enter Time Zone"
tc_keys Enter
tc_wait_for "OPTIONS :"
tc_keys q
for i in $(seq 50); do [ -z "$(tc_program_pid)" ] && break; sleep 0.1; done
tc_expect_no_screen "OPTIONS :"
tc_expect_no_screen "VOSK Program"
tc_marker
tc_expect_shell_back

# kelvaris: Quit and Y; the farewell stays, the main screen is gone.
tc_marker
tc_run "TERM=vt100 $KELVARIS"
tc_wait_for "K  E  L  V  A  R  I  S"
tc_keys Left
tc_keys Enter
tc_wait_for "(Y/N)" 5
tc_keys y
for i in $(seq 50); do [ -z "$(tc_program_pid)" ] && break; sleep 0.1; done
tc_expect_no_screen "Greenwich Time"
tc_marker
tc_expect_shell_back

tc_done
