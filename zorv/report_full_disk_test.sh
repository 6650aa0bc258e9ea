#!/usr/bin/env bash
# A report that does not fit on its disk: the run stops with a message, the
# earlier report stays byte for byte and no partial file is left beside it.
# The small disk is a tmpfs mounted in a private namespace (skipped, status
# 77, where the system allows no such namespace).
# Usage: report_full_disk_test.sh ZORV_EXECUTABLE CATALOGUE
set -euo pipefail
zorv=$1
catalogue=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/disk"
if ! unshare -rm true 2>/dev/null; then
    echo "skipped: no private mount namespace here (unshare -rm refused), so no small disk to fill"
    exit 77
fi
printf 'the report of an earlier run\r\n' > "$work/earlier"
cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1; zorv=$2; catalogue=$3
mount -t tmpfs -o size=64k tmpfs "$work/disk" || exit 77
cp "$catalogue" "$work/disk/S.CAT"
cp "$work/earlier" "$work/disk/S.ZRV"
cd "$work/disk"
# 200 nights of this catalogue need far more than the 64 KB left.
printf '\n\nA\n14 11 2000\n200\n\n' | "$zorv" S.CAT > /dev/null 2> "$work/err"
echo $? > "$work/status"
ls -A "$work/disk" > "$work/names"
cp S.ZRV "$work/after"
INSIDE
set +e
unshare -rm bash "$work/inside.sh" "$work" "$zorv" "$catalogue"
code=$?
set -e
[ "$code" = 77 ] && { echo "skipped: tmpfs cannot be mounted here"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(cat "$work/status")" = 1 ] || fail "status $(cat "$work/status"), expected 1"
grep -q "^zorv: cannot write report S.ZRV: No space left on device$" "$work/err" || fail "message: $(cat "$work/err")"
cmp -s "$work/earlier" "$work/after" || fail "the earlier report changed"
[ "$(tr '\n' ' ' < "$work/names")" = "S.CAT S.ZRV " ] || fail "files left: $(cat "$work/names")"
echo "full disk: earlier report kept, nothing left beside it"
