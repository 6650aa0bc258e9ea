#!/usr/bin/env python3
"""Writes a two-line catalogue as the suite's elements table, for timing and
comparing the planners on a table as large as the catalogue.

Usage: two_line_to_table.py IN.cat OUT.csv [--tsv]

One row a record, in the catalogue's order: name, ra and dec in degrees,
equinox, epoch, period, duration and totality in days, secondary_phase (as
the catalogue has it; minima holds it in 0.1..0.9 alike). Names are quoted
as CSV quotes them. The file is written beside OUT under a new name and
renamed over OUT when complete.
"""

import csv
import os
import sys
import tempfile


def degrees(d, m, s):
    """Sexagesimal fields as the catalogue reader takes them: the sign of the first non-zero one."""
    d, m, s = float(d), float(m), float(s)
    negative = d < 0 or (d == 0 and (m < 0 or (m == 0 and s < 0)))
    value = abs(d) + abs(m) / 60 + abs(s) / 3600
    return -value if negative else value


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--tsv"):
        print("usage: two_line_to_table.py IN.cat OUT.csv [--tsv]", file=sys.stderr)
        return 2
    source, target = argv[1], argv[2]
    with open(source, newline="") as f:
        lines = [line.rstrip("\r\n") for line in f]
    while lines and not lines[-1].strip():
        lines.pop()
    folder = os.path.dirname(os.path.abspath(target))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".two_line_to_table.")
    try:
        with os.fdopen(fd, "w", newline="") as out:
            w = csv.writer(out, delimiter="\t" if len(argv) == 4 else ",", lineterminator="\n")
            w.writerow(["name", "ra", "dec", "equinox", "epoch", "period", "duration", "totality",
                        "secondary_phase"])
            for name, numbers in zip(lines[0::2], lines[1::2]):
                v = numbers.split()
                w.writerow([name.rstrip(), "%.9f" % (15 * degrees(*v[0:3])), "%.9f" % degrees(*v[3:6]),
                            v[6], v[10], v[9], v[7], v[8], v[11]])
        os.chmod(temporary, 0o644)
        os.replace(temporary, target)
    except BaseException:
        os.unlink(temporary)
        raise
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
