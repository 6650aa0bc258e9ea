#!/bin/bash
# The calculator on a real terminal (tmux, 80 x 25): the main screen with its
# banner, menu bar and values, the clock ticking, a menu opened and closed,
# quitting with Y, the farewell on the shell's screen and KELVARIS.PCK written.
# Usage: kelvaris_tmux_test.sh /path/to/kelvaris /path/to/console
KELVARIS=$(realpath "$1")
CONSOLE_DIR=${2:-$(dirname "$0")/../console}
source "$CONSOLE_DIR/tmux_check.sh"
[ -x "$KELVARIS" ] || { echo "no program at $KELVARIS" >&2; exit 1; }

tc_start kelvaris
tc_marker
tc_run "$KELVARIS"
tc_wait_for "K  E  L  V  A  R  I  S"
[ "$(tc_alternate_on)" = 1 ] || tc_fail "the calculator does not use the alternate screen"

# ---- the main screen ----
tc_expect_at 1 19 "K  E  L  V  A  R  I  S               V 1 . 0 3"
tc_expect_at 2 7 "Config      Date        Time        Coord       Other       Quit"
tc_expect_at 3 1 "        Time                                  Solar Ephimerides"
tc_expect_at 4 1 " Date               :"
tc_expect_at 23 43 "Hour Angle        :"
tc_expect_at 25 23 "→ ←  -  Select     ENTER  -  Alter"
# Values in their fields: the UT date, JD, the semimajor axis, the star at RA 0.
tc_text 4 27 11 | grep -qE '^[ 0-9]{2}[0-9]\.[ 1][0-9]\.[0-9]{4}$' || tc_fail "no date at row 4, column 27"
tc_text 9 22 16 | grep -qE '^ +24[0-9]{5}\.[0-9]{5}$' || tc_fail "no Julian date at row 9, column 22"
tc_expect_at 20 22 " 1.00000101778 AU"
tc_expect_at 22 64 "  0h  0m  0.00s"
tc_expect_at 17 64 "  0°  0'  0.00\""
# Colours: the banner is light red on blue.
tc_screen_attrs | sed -n 1p | grep -qF $'\e[44m' || tc_fail "the banner has no blue background"

# ---- the clock moves the screen on by itself ----
first=$(tc_text 5 27 11)
for i in $(seq 30); do
    sleep 0.1
    [ "$(tc_text 5 27 11)" != "$first" ] && break
done
[ "$(tc_text 5 27 11)" != "$first" ] || tc_fail "the Greenwich time did not move in 3 s"

# ---- a menu opens and closes ----
tc_keys Enter
tc_wait_for "  Configuration  "
tc_expect_at 4 2 " Longitude of Observer"
tc_keys Escape
tc_wait_gone "Configuration"
tc_expect_at 4 1 " Date               :"

# ---- a five-digit year, then the clock's date: nothing of it stays behind ----
tc_keys Right Enter
tc_wait_for " Date : dd mm yyyy "
tc_type "1 1 32767"
tc_keys Enter
tc_wait_for " 1. 1.32767"
tc_keys Escape   # ends the two-minute hold; the next tick puts the clock back
tc_wait_gone "32767"
tc_text 4 27 15 | grep -qE '^[ 0-9]{2}[0-9]\.[ 1][0-9]\.[0-9]{4}    $' || tc_fail "the date row keeps part of the longer date"
tc_keys Left

# ---- a polar day: the Other menu's ARCCOS pauses say how to go on ----
tc_keys Enter               # Config: latitude 70, real-time mode off
tc_wait_for "  Configuration  "
tc_keys Down Enter
tc_type "70"
tc_keys Enter Down Down Down Enter Escape
tc_wait_gone "Configuration"
tc_keys Right Enter         # Date: midsummer
tc_wait_for " Date : dd mm yyyy "
tc_type "21 6 2023"
tc_keys Enter
tc_wait_for "21. 6.2023"
tc_keys Right Right Right Enter
tc_wait_for "pause in routine ARCCOS: invalid argument - press Enter"
tc_keys Enter Enter Enter Enter
tc_wait_gone "press Enter"
tc_expect_at 18 31 " Sunset"
tc_keys Escape
tc_wait_gone "Efimerides of Star"

# ---- quit with Y ----
tc_keys Right
tc_keys Enter
tc_wait_for "Exit Kelvaris ? (Y/N)"
tc_keys y
tc_expect_shell_back
tc_expect_screen "│    Thank you for using Kelvaris     │"
tc_expect_screen "┌─────────────────────────────────────┐"

pck="$TC_DIR/KELVARIS.PCK"   # latitude 70 from the Config menu above
[ -f "$pck" ] || tc_fail "KELVARIS.PCK was not written"
expected=$' 7.00000000000000E+0001\n-2.33458333300000E+0001\n 6.00000000000000E+0002\n 2.00000000000000E+0000'
[ "$(cat "$pck")" = "$expected" ] || tc_fail "KELVARIS.PCK reads: $(cat "$pck")"

# ---- Ctrl-C ends it too, with the terminal given back ----
rm -f "$pck"
tc_marker
tc_run "$KELVARIS"
tc_wait_for "K  E  L  V  A  R  I  S"
tc_keys C-c
tc_expect_shell_back
[ ! -f "$pck" ] || tc_fail "KELVARIS.PCK written although the program was not left through Quit"

# ---- a FIFO where the settings belong: no hang, a notice, left as it is ----
mkfifo "$pck"
tc_marker
tc_run "$KELVARIS"
tc_wait_for "KELVARIS.PCK: not a plain file; defaults used"
tc_keys Left Enter
tc_wait_for "Exit Kelvaris ? (Y/N)"
tc_keys y
tc_expect_shell_back
tc_expect_screen "Settings not saved: KELVARIS.PCK: not a plain file"
[ -p "$pck" ] || tc_fail "the FIFO at KELVARIS.PCK was replaced"
rm -f "$pck"

tc_done
