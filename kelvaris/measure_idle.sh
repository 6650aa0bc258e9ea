#!/bin/bash
# Processor time of the calculator left in real-time mode on a real terminal
# (it refreshes its screen every second and waits for keys in between), by the
# console's idle measurement; it leaves through Quit and Y.
# Usage: measure_idle.sh /path/to/kelvaris [seconds]
IDLE_READY="K  E  L  V  A  R  I  S"
idle_quit() {
    tc_keys Left Enter
    tc_wait_for "Exit Kelvaris ? (Y/N)"
    tc_keys y
}
export IDLE_READY
export -f idle_quit
exec bash "$(dirname "$0")/../console/measure_idle.sh" "$@"
