#!/usr/bin/python3
"""minima against the planner zorv: for the real catalogue at site A over a
week, every minimum zorv charts as observable must be a minimum minima gives
for that star, within the light-time correction plus the half-gap of zorv's
chart (15 minutes without a flat bottom). zorv compares the catalogue's HJD
directly with the JD of its steps, so its minima are off by the light time.

zorv marks eclipse states at the quarter-hour mark steps, 30 minutes apart;
its exact "+" (a step falling on the minimum itself) practically never
occurs, so a charted minimum is a run of window marks with an observable
descending mark (">") followed by an observable ascending mark ("<"), with
only observable bottom marks ("-", "+") between: the minimum lies between the
last ">" and the first "<".
Usage: zorv_agreement_test.py MINIMA ZORV_A REAL_ALL_CAT (skips, 77, without the catalogue)"""
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
from datetime import datetime, timedelta, timezone

minima, zorv, catalogue = sys.argv[1:4]
if not os.path.exists(catalogue):
    print(f"{catalogue} is absent")
    sys.exit(77)

FIRST_UT_HOURS = 14.0  # site A's first step
MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()
OBSERVABLE = set(">-+<")
DESCENDING, ASCENDING, WINDOW = set(">\\"), set("</"), set(">\\-=+#</")

with tempfile.TemporaryDirectory() as folder:
    local = os.path.join(folder, "real-all.cat")
    shutil.copy(catalogue, local)
    # Answers: the proposed report name, the zenith-distance limit (75 deg) and ONLY mode, the date, 7 nights, no more.
    subprocess.run([zorv, local], input=b"\n\n\n24 12 2026\n7\n\n", capture_output=True, check=True, timeout=600)
    report = open(os.path.join(folder, "real-all.ZRV"), "rb").read().decode("latin-1").split("\r\n")

charted = []  # (name, time of the minimum as zorv charts it, half the uncertainty) in UTC
evening = None
for line in report:
    if line.startswith("DATE : "):
        day, month, year = line[7:9], line[10:13], line[14:18]
        evening = datetime(int(year), MONTHS.index(month) + 1, int(day), tzinfo=timezone.utc)
        continue
    if len(line) != 124 or line[8:19] != " Phase ->  ":
        continue
    name = line[:8].rstrip()
    marks = [(evening + timedelta(hours=FIRST_UT_HOURS + 0.25 * (i - 1)), line[19 + 3 * ((i - 1) // 2) + 2])
             for i in range(2, 64, 2)]
    last_descending = None
    for when, mark in marks:
        if mark not in WINDOW:
            last_descending = None
        elif mark in DESCENDING:
            last_descending = (when, mark)
        elif mark in ASCENDING and last_descending:
            between = [m for w, m in marks if last_descending[0] <= w <= when]
            if all(m in OBSERVABLE for m in between):
                gap = when - last_descending[0]
                charted.append((name, last_descending[0] + gap / 2, gap / 2))
            last_descending = None
        elif mark not in "-+=#":
            last_descending = None

out = subprocess.run([minima, "--site", "A", "--from", "2026-12-24", "--nights", "7", "--sun", "0", "--min-alt", "0",
                      "--format", "csv", catalogue], capture_output=True, text=True, check=True, timeout=600).stdout
listed = {}
for row in csv.DictReader(io.StringIO(out)):
    t = datetime.fromisoformat(row["min_utc"].replace("Z", "+00:00"))
    listed.setdefault(row["star"][:8].rstrip(), []).append((t, float(row["light_time_s"])))

missing = []
for name, when, half in charted:
    found = any(abs((t - when).total_seconds()) <= half.total_seconds() + abs(light) + 1
                for t, light in listed.get(name, []))
    if not found:
        missing.append((name, when, half))
print(f"{len(charted)} minima charted by zorv, {sum(map(len, listed.values()))} listed by minima, "
      f"{len(missing)} charted minima without a match")
for name, when, half in missing:
    print(f"  {name:8} {when:%Y-%m-%d %H:%M} UTC +- {half}")
if len(charted) < 100:
    print("FAIL: too few charted minima to compare")
    sys.exit(1)
sys.exit(1 if missing else 0)
