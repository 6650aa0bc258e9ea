#!/bin/bash
# The planner on a real terminal: key answers read one key without echo
# (other keys ignored), line answers echoed by the terminal, the progress
# line rewritten in place, the report written, the shell and its terminal
# mode back at the end. Usage: zorv_tmux_test.sh /path/to/zorv-a
ZORV=$(realpath "$1")
CONSOLE_DIR="$(dirname "$0")/../console"
source "$CONSOLE_DIR/tmux_check.sh"
[ -x "$ZORV" ] || { echo "no planner at $ZORV" >&2; exit 1; }

tc_start zorv_tmux
printf 'TESTSTAR\r\n2 30 0 35 0 0 2000.0 0.2 0.05 1.5 2451000.0 0.5\r\nSECOND\r\n2 30 0 35 0 0 2000.0 0.2 0.05 1.5 2451000.0 0.5\r\n' \
    > "$TC_DIR/T.CAT"
tc_marker

tc_run "$ZORV T"
tc_wait_for "OK ? (Y/N) [Y] :"
tc_expect_screen "This is the ZORV program !  TORVEN NOLMAR 22-MAY-2002 version"
tc_expect_screen "OUTPUT File will have the Name : T.ZRV , OK ? (Y/N) [Y] :"
# A key that is not Y or N is ignored and not echoed.
tc_keys x
sleep 0.3
tc_expect_no_screen "[Y] : x"
tc_expect_no_screen "Maximum Zenith"
tc_keys y
tc_wait_for "Do You want to change it ?   (Y/N) [N] :"
tc_expect_no_screen "[Y] : y"
tc_keys Enter
tc_wait_for "(O/A) [O] :"
# Up and End send sequences ending in "A" and "O": they are no answer.
tc_keys Up End
sleep 0.3
tc_expect_no_screen "Enter Day, Month"
tc_keys a
tc_wait_for "Enter Day, Month & Year [DD MM YYYY] :"
tc_type "14 11 2000"
tc_keys Enter
tc_wait_for "Enter NUMBER of days to calculate :"
tc_expect_screen "[DD MM YYYY] : 14 11 2000"
tc_type "2"
tc_keys Enter
tc_wait_for "NEW DATE ? (Y/N) [N] :"
# One progress line, rewritten in place: the last night and the last star.
tc_expect_screen "CALCULATING :    - for DAY : 2    - for STAR : SECOND"
[ "$(tc_screen | grep -c 'CALCULATING')" = 1 ] || tc_fail "the progress line was not rewritten in place"
tc_keys n
tc_wait_for "Thank You for using the ZORV program !"
tc_expect_shell_back

head -c 44 "$TC_DIR/T.ZRV" | grep -q '^=\{44\}$' || tc_fail "the report does not start with its night header"
grep -q 'TESTSTAR Phase ->  .. 40 42 43>44>46' "$TC_DIR/T.ZRV" || tc_fail "the report lacks the first night of TESTSTAR"
[ "$(grep -c '^TESTSTAR Phase' "$TC_DIR/T.ZRV")" = 2 ] || tc_fail "the report lacks a night of TESTSTAR"
[ "$(grep -c '^SECOND   ZDist' "$TC_DIR/T.ZRV")" = 2 ] || tc_fail "the report lacks a night of SECOND"
tc_done
