#!/usr/bin/python3
"""minima against the astropy-made reference of one night (see README.md):
every minimum minima lists, with every limit opened, must be in the
reference within 1 s (minimum, first and last contact) and its light time
within 5 ms; every reference minimum well inside the night must be listed.
Usage: compare.py MINIMA CATALOGUE REFERENCE_CSV"""
import csv
import io
import subprocess
import sys
from datetime import datetime, timezone

minima, catalogue, reference_path = sys.argv[1:4]


def when(text):
    return datetime.fromisoformat(text.replace("Z", "+00:00")).timestamp()


reference = list(csv.DictReader(open(reference_path)))
out = subprocess.run([minima, "--site", "A", "--from", "2026-12-24", "--sun", "90", "--min-alt", "-90",
                      "--format", "csv", catalogue], capture_output=True, text=True, check=True).stdout
listed = list(csv.DictReader(io.StringIO(out)))
failures = []
for row in listed:
    near = [r for r in reference if r["star"] == row["star"] and r["kind"] == row["kind"]
            and abs(when(r["min_utc"]) - when(row["min_utc"])) < 60]
    if len(near) != 1:
        failures.append(f"{row['star']} {row['kind']} {row['min_utc']}: not in the reference")
        continue
    ref = near[0]
    for key in ("min_utc", "start_utc", "end_utc"):
        error = when(row[key]) - when(ref[key])
        if abs(error) > 1.0:
            failures.append(f"{row['star']} {row['kind']} {key}: {row[key]} against {ref[key]} ({error:+.3f} s)")
    if abs(float(row["light_time_s"]) - float(ref["light_time_s"])) > 0.005:
        failures.append(f"{row['star']} light time {row['light_time_s']} against {ref['light_time_s']}")
# Well inside the night at site A (sunset about 14:08 UTC, sunrise about 05:19 UTC).
inside = [r for r in reference if when("2026-12-24T15:00:00Z") <= when(r["min_utc"]) <= when("2026-12-25T04:30:00Z")]
for ref in inside:
    if not any(r["star"] == ref["star"] and r["kind"] == ref["kind"] and abs(when(r["min_utc"]) - when(ref["min_utc"])) < 60
               for r in listed):
        failures.append(f"{ref['star']} {ref['kind']} {ref['min_utc']}: missing")
if len(inside) < 5:
    failures.append(f"only {len(inside)} reference minima in the night")
print(f"{len(listed)} minima compared, {len(inside)} reference minima inside the night")
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
