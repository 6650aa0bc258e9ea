#!/bin/bash
# The night palette on a real terminal (tmux, 80 x 25): every colour the
# calculator's captured screen asks for is a red foreground or a black
# background, with bold and reverse video besides; NO_COLOR wins over it.
# Usage: night_tmux_test.sh /path/to/kelvaris /path/to/console
KELVARIS=$(realpath "$1")
CONSOLE_DIR=${2:-$(dirname "$0")/../console}
source "$CONSOLE_DIR/tmux_check.sh"

# The parameters of every select-graphic-rendition sequence on the screen, one a line.
sgr_params() {
    tc_screen_attrs | grep -o $'\e\[[0-9;]*m' | sed $'s/^\e\\[//; s/m$//' | tr ';' '\n'
}

tc_start kelvaris_night
for way in "--night" "SUITE_NIGHT=1"; do
    tc_marker
    if [ "$way" = --night ]; then tc_run "$KELVARIS --night"; else tc_run "SUITE_NIGHT=1 $KELVARIS"; fi
    tc_wait_for "K  E  L  V  A  R  I  S"
    tc_wait_for "Greenwich Time"
    sleep 0.3
    params=$(sgr_params | sort -u)
    bad=$(printf '%s\n' "$params" | grep -vxE '|0|1|4|5|7|22|24|25|27|31|91|40')
    [ -z "$bad" ] || tc_fail "$way: colours other than red on black: $(echo $bad)"
    printf '%s\n' "$params" | grep -qx 31 || tc_fail "$way: no dim red"
    printf '%s\n' "$params" | grep -qx 91 || tc_fail "$way: no bright red"
    printf '%s\n' "$params" | grep -qx 7 || tc_fail "$way: the highlighted menu item is not in reverse video"
    # The menu bar's chosen item stands apart from the others.
    tc_screen_attrs | sed -n 2p | grep -qE $'\e\\[([0-9;]*;)?7(;[0-9;]*)?m(\e\\[[0-9;]*m)*Config' || tc_fail "$way: Config is not highlighted"
    tc_keys C-c
    tc_expect_shell_back
done

tc_marker
tc_run "NO_COLOR=1 $KELVARIS --night"
tc_wait_for "Greenwich Time"
sleep 0.3
sgr_params | grep -qxE '3[0-8]|9[0-7]|4[0-8]|10[0-7]' && tc_fail "NO_COLOR with --night still shows colours"
tc_keys C-c
tc_expect_shell_back
tc_done
