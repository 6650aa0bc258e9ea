#!/bin/bash
# The demo screen on a real terminal: glyphs, colours, keys, quitting, Ctrl-C,
# SIGTERM, a terminal too small, and the planner's stdio key reads.
# Usage: console_tmux_test.sh /path/to/console_demo
DEMO=$(realpath "$1")
source "$(dirname "$0")/tmux_check.sh"
[ -x "$DEMO" ] || { echo "no demo program at $DEMO" >&2; exit 1; }

tc_start console_demo
tc_marker

# ---- the screen ----
tc_run "$DEMO"
tc_wait_for "Console demo"
[ "$(tc_alternate_on)" = 1 ] || tc_fail "the demo does not use the alternate screen"
tc_expect_at 1 1 "╔═══"
tc_expect_at 1 33 " Console demo ═"
tc_expect_at 1 80 "╗"
tc_expect_at 2 1 "║"
tc_expect_at 25 1 "╚══════════════════════════════════════════════════════════════════════════════╝"
tc_expect_at 6 4 "Glyphs:  45° ← ↑ → ↓  ░▒▓█  π ± ☺"
tc_expect_at 8 40 "┌─ window ──"
tc_expect_at 9 41 "Text written in a window wraps at i"
tc_expect_at 10 41 "ts right edge and scrolls inside it"
tc_expect_at 14 76 "┘"
# Colours: the frame is white on blue, the swatch of colour 14 is bright yellow.
tc_screen_attrs | sed -n 1p | grep -qF $'\e[44m' || tc_fail "row 1 has no blue background"
tc_screen_attrs | sed -n 3p | grep -qE $'\e\\[(93|38;5;11)m' || tc_fail "row 3 has no bright yellow"

# ---- keys ----
for pair in "Up|0 72 Up" "Down|0 80 Down" "Left|0 75 Left" "Right|0 77 Right" "PageUp|0 73 PgUp" \
            "PageDown|0 81 PgDn" "Home|0 71 Home" "End|0 79 End" "IC|0 82 Ins" "DC|0 83 Del" \
            "F1|0 59 F1" "F10|0 68 F10" "Escape|27 Esc" "Enter|13 Enter" "BSpace|8 '" "x|120 'x'"; do
    tmuxkey=${pair%%|*}
    shown=${pair#*|}
    tc_keys "$tmuxkey"
    tc_wait_for "Last key: $shown" 3
done
# A lone Esc followed at once by a letter is Esc and the letter, not a sequence.
tc_keys Escape
tc_wait_for "Last key: 27 Esc" 3
tc_type "w"
tc_wait_for "Last key: 119 'w'" 3

# ---- too small, then large enough again ----
tc_resize 70 20
tc_wait_for "Please enlarge the terminal to 80 x 25 (it is 70 x 20 now)." 5
# Keys typed while the screen cannot be seen are dropped.
tc_keys Up
sleep 0.3
tc_resize 80 25
tc_wait_for "Console demo" 5
sleep 0.3
tc_expect_screen "Last key: 119 'w'"
tc_expect_at 25 80 "╝"
tc_expect_at 6 4 "Glyphs:  45°"

# A larger terminal shows the screen at its top left.
tc_resize 100 30
tc_wait_for "Console demo" 5
for i in $(seq 30); do [ "$(tc_text 1 80 1)" = "╗" ] && break; sleep 0.1; done
tc_expect_at 1 1 "╔═══"
tc_expect_at 1 80 "╗                    "
tc_expect_at 25 80 "╝"
tc_expect_at 26 1 "$(printf '%100s' '')"
tc_resize 80 25

# ---- tones: the start of a tone after silence rings the bell, at most a few times a second ----
# Bells the terminal got for the key b, counted over S seconds.
bells_for_b() {
    local out="$TC_DIR/bells-$RANDOM.out"
    tc_output_start "$out"
    tc_keys b
    sleep "$1"
    tc_output_stop
    tr -cd '\a' <"$out" | wc -c
}
bells=$(bells_for_b 1.2)
[ "$bells" = 2 ] || tc_fail "b should ring the bell twice, it rang $bells times"

tc_keys q
tc_expect_shell_back

# ---- no sound and no colour on request ----
tc_marker
tc_run "SUITE_NO_SOUND=1 NO_COLOR=1 $DEMO"
tc_wait_for "Console demo"
bells=$(bells_for_b 1)
[ "$bells" = 0 ] || tc_fail "SUITE_NO_SOUND rang the bell $bells times"
# The monochrome set: no colours, and the frame (white on blue) in reverse video.
expect_monochrome() {
    tc_screen_attrs | sed -n 1p | grep -qE $'\e\\[[0-9;]*(4[0-7]|3[0-7]|9[0-7])m' && tc_fail "$1 still shows colours"
    tc_screen_attrs | sed -n 1p | grep -qE $'\e\\[[0-9;]*7[;m]' || tc_fail "$1: the frame is not in reverse video"
}
expect_monochrome NO_COLOR
tc_keys q
tc_expect_shell_back

# ---- a terminal without colours selects monochrome by itself ----
tc_marker
tc_run "TERM=vt100 $DEMO"
tc_wait_for "Console demo"
expect_monochrome "a terminal without colours"
tc_keys q
# A vt100 has no second screen to give back: the demo's screen is cleared,
# and the shell goes on in a sane terminal.
for i in $(seq 50); do [ -z "$(tc_program_pid)" ] && break; sleep 0.1; done
tc_expect_no_screen "Console demo"
tc_marker
tc_expect_shell_back

# ---- an eight-colour terminal: the too-small message is not black on black ----
tc_marker
tc_run "TERM=screen $DEMO"
tc_wait_for "Console demo"
tc_resize 70 20
tc_wait_for "Please enlarge the terminal" 5
tc_screen_attrs | sed -n 1p | grep -qE $'\e\\[30m(\e\\[[0-9;]*m)*Please' && tc_fail "the message is drawn in black"
tc_resize 80 25
tc_wait_for "Console demo" 5
tc_keys q
tc_expect_shell_back

# ---- Ctrl-C and the ending signals give the shell's screen back ----
tc_marker
tc_run "$DEMO"
tc_wait_for "Console demo"
tc_keys C-c
tc_expect_shell_back
for sig in TERM HUP QUIT; do
    tc_marker
    tc_run "$DEMO"
    tc_wait_for "Console demo"
    kill -"$sig" "$(tc_program_pid)"
    tc_expect_shell_back
done

# ---- Ctrl-Z gives the shell its screen; fg draws the program's screen again ----
tc_marker
tc_run "$DEMO"
tc_wait_for "Console demo"
tc_keys C-z
tc_wait_for "Stopped" 5
[ "$(tc_alternate_on)" = 0 ] || tc_fail "stopped with the alternate screen still on"
tc_expect_screen "$TC_MARKER"
tc_run "fg"
tc_wait_for "Console demo" 5
[ "$(tc_alternate_on)" = 1 ] || tc_fail "after fg the demo is not on the alternate screen"
tc_wait_for "Press arrows, Esc, F1-F10 or letters" 5
tc_keys x
tc_wait_for "120 'x'" 5
tc_keys q
tc_expect_shell_back

# ---- and so do exit() and fatal errors (a sanitizer build reports the fault and ends with 1) ----
for pair in "exit|3" "exception|134" "abort|134" "fault|(139|1)"; do
    mode=${pair%%|*}
    tc_marker
    tc_run "$DEMO --fail=$mode 2>/dev/null; echo EXIT=\$?"
    tc_wait_for "Console demo"
    tc_keys q
    tc_expect_shell_back
    tc_screen | grep -qxE "EXIT=${pair#*|}" || tc_fail "--fail=$mode: exit status is not ${pair#*|}"
done

# ---- a sanitizer's report of a memory error (sanitizer builds only) ----
tc_marker
tc_run "$DEMO --fail=memory 2>report.txt; echo EXIT=\$?"
for i in $(seq 100); do
    tc_screen | grep -qxE "EXIT=77|.*Console demo.*" && break
    sleep 0.1
done
if ! tc_screen | grep -qx "EXIT=77"; then
    tc_wait_for "Console demo"
    tc_keys q
    tc_expect_shell_back
    tc_screen | grep -qx "EXIT=1" || tc_fail "--fail=memory: exit status is not 1"
    grep -q "heap-use-after-free" "$TC_DIR/report.txt" || tc_fail "no sanitizer report"
fi

# ---- stdio key reads: no echo, no Enter needed, mode put back on Ctrl-C ----
tc_marker
tc_run "$DEMO --keys"
tc_wait_for "Press keys (q quits):"
tc_type "a"
tc_wait_for "key 97"
tc_expect_no_screen "key 97a"
tc_keys Enter
tc_wait_for "key 13"
tc_keys C-c
for i in $(seq 50); do [ -z "$(tc_program_pid)" ] && break; sleep 0.1; done
tc_expect_shell_back

tc_done
