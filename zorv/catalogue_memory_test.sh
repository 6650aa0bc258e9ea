#!/bin/bash
# Memory stays bounded whatever a catalogue holds: under an address-space
# limit of 200 MB the planner reads a sparse 1 GB file of NUL bytes and a
# catalogue with one 300 MB line, and stops on each with status 1 and the
# file and line named, instead of ending the catalogue early with status 0
# or aborting on a failed allocation.
# Usage: catalogue_memory_test.sh /path/to/zorv-a [sanitized]
set -u
ZORV=$(realpath "$1")
if [ "${2:-}" = sanitized ]; then
    echo "skipped: a sanitized build reserves more address space than the limit" >&2
    exit 77
fi
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
cd "$DIR" || exit 1

RECORD='TESTSTAR\r\n2 30 0 35 0 0 2000.0 0.2 0.05 1.5 2451000.0 0.5\r\n'
failures=0

# plan CATALOGUE EXPECTED-STDERR: one night under the limit
plan() {
    printf '\n\nA\n14 11 2000\n1\n\n' >answers
    (ulimit -v 200000 && "$ZORV" "$1" <answers >out 2>err)
    local status=$?
    local err
    err=$(cat err)
    if [ "$status" -ne 1 ] || [ "$err" != "$2" ]; then
        echo "FAIL $1: status $status, stderr: $(head -c 300 err)" >&2
        echo "     expected status 1, stderr: $2" >&2
        failures=$((failures + 1))
    fi
}

truncate -s 1G NUL.CAT
plan NUL.CAT "zorv: NUL.CAT, line 1: the line is longer than 4096 bytes: not a catalogue record"

printf "$RECORD" >LONG.CAT
truncate -s +300M LONG.CAT
printf "\r\n$RECORD" >>LONG.CAT
plan LONG.CAT "zorv: LONG.CAT, line 3: the line is longer than 4096 bytes: not a catalogue record"

[ "$failures" -eq 0 ] && echo "catalogue memory: both files stopped with their line named"
exit $(( failures > 0 ))
