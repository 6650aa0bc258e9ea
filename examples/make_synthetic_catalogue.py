#!/usr/bin/env python3
"""Writes a synthetic star catalogue for timing and load runs of the planners.

Usage: make_synthetic_catalogue.py N SEED OUT.cat

N stars named S0000001, S0000002, ... in the suite's catalogue format (two
CRLF lines per star, equinox 2000.0): positions uniform on the sphere, periods
log-uniform from 0.2 to 20 days, eclipse durations 4 to 14 per cent of the
period, a flat bottom on about a third of them, epochs within one period
after JD 2455000 and a secondary minimum at phase 0.5 on about half. The same
N and SEED give the same file byte for byte. The file is written beside OUT
under a new name and renamed over OUT when complete, so a failed run leaves
an existing OUT as it was.
"""

import math
import os
import random
import sys
import tempfile

USAGE = "usage: make_synthetic_catalogue.py N SEED OUT.cat"
MAX_STARS = 9_999_999  # the names keep 8 characters: "S" and 7 digits


def sexagesimal_tenths(value):
    """Whole units, minutes and tenths of seconds of |value|, rounded to 0.1 s."""
    tenths = round(abs(value) * 36000)
    return tenths // 36000, tenths // 600 % 60, tenths % 600


def right_ascension_text(ra_hours):
    h, m, t = sexagesimal_tenths(ra_hours)
    return f"{h % 24} {m} {t // 10}.{t % 10}"


def declination_text(dec_deg):
    d, m, t = sexagesimal_tenths(dec_deg)
    seconds = f"{t // 10}.{t % 10}"
    if dec_deg >= 0 or d == m == t == 0:
        return f"{d} {m} {seconds}"
    # A whole-degree field of 0 carries no sign, so a declination between
    # -1 and 0 degrees puts its minus on the minutes, or on the seconds when
    # the minutes are 0 too.
    if d > 0:
        return f"-{d} {m} {seconds}"
    if m > 0:
        return f"0 -{m} {seconds}"
    return f"0 0 -{seconds}"


def star_lines(number, rng):
    ra_hours = rng.uniform(0.0, 24.0)
    dec_deg = math.degrees(math.asin(rng.uniform(-1.0, 1.0)))
    period_days = math.exp(rng.uniform(math.log(0.2), math.log(20.0)))
    eclipse_days = period_days * rng.uniform(0.04, 0.14)
    totality_days = eclipse_days * rng.uniform(0.1, 0.5) if rng.random() < 1 / 3 else 0.0
    epoch_jd = 2455000.0 + rng.uniform(0.0, period_days)
    secondary_phase = 0.5 if rng.random() < 0.5 else 0.0
    return (f"S{number:07d}\r\n"
            f"{right_ascension_text(ra_hours)} {declination_text(dec_deg)} 2000.0 "
            f"{eclipse_days:.6f} {totality_days:.6f} {period_days:.8f} "
            f"{epoch_jd:.5f} {secondary_phase:.1f}\r\n")


def write_catalogue(count, seed, path):
    rng = random.Random(seed)
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(prefix=".synthetic-", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="ascii", newline="") as out:
            block = []
            for number in range(1, count + 1):
                block.append(star_lines(number, rng))
                if len(block) == 10000:
                    out.write("".join(block))
                    block.clear()
            out.write("".join(block))
            out.flush()
            os.fsync(out.fileno())
        os.chmod(temporary, 0o666 & ~current_umask())
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def main(argv):
    if len(argv) == 2 and argv[1] in ("--help", "-h"):
        print(__doc__.strip())
        return 0
    if len(argv) == 2 and argv[1] == "--version":
        print("make_synthetic_catalogue 1.0")
        return 0
    if len(argv) != 4:
        print(USAGE, file=sys.stderr)
        return 2
    try:
        count = int(argv[1])
        seed = int(argv[2])
    except ValueError:
        print(f"make_synthetic_catalogue: N and SEED must be whole numbers\n{USAGE}", file=sys.stderr)
        return 2
    if not 0 <= count <= MAX_STARS:
        print(f"make_synthetic_catalogue: N must be 0 to {MAX_STARS}", file=sys.stderr)
        return 2
    try:
        write_catalogue(count, seed, argv[3])
    except OSError as error:
        print(f"make_synthetic_catalogue: {argv[3]}: {error.strerror}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
