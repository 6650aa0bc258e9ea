#!/usr/bin/python3
"""Writes the reference minima of the example catalogue for one night at
planner site A, computed with astropy alone: every primary and secondary
minimum from 2026-12-24T06:00Z to 2026-12-26T06:00Z, the UTC at which its
light reaches the site, and first and last contact. Run once (offline) with
Debian's python3-astropy 5.2:

    /usr/bin/python3 minima/reference/make_reference.py examples/binaries.cat \
        > minima/reference/binaries_site_a_2026-12-24.csv
"""
import math
import sys

from astropy.utils import iers

iers.conf.auto_download = False  # nothing is downloaded; UT1-UTC beyond the bundled table is 0

import astropy.units as u
from astropy.coordinates import EarthLocation, SkyCoord
from astropy.time import Time

SITE = EarthLocation.from_geodetic(lon=34.0166667 * u.deg, lat=math.degrees(0.7772823824) * u.deg, height=0 * u.m)
FIRST, LAST = Time("2026-12-24T06:00:00", scale="utc"), Time("2026-12-26T06:00:00", scale="utc")


def records(path):
    lines = open(path, "rb").read().decode("latin-1").replace("\r", "").split("\n")
    for name, numbers in zip(lines[0::2], lines[1::2]):
        f = numbers.split()
        if len(f) < 12:
            continue
        d, m, s = int(f[3]), int(f[4]), float(f[5])  # the sign stands on the first field that is not zero
        sign = -1 if d < 0 or (d == 0 and (m < 0 or (m == 0 and s < 0))) else 1
        ra = (abs(int(f[0])) + abs(int(f[1])) / 60 + abs(float(f[2])) / 3600) * 15
        dec = sign * (abs(d) + abs(m) / 60 + abs(s) / 3600)
        yield name.rstrip(), ra, dec, [abs(float(x)) for x in f[7:10]] + [float(f[10]), float(f[11])]


def windows(eclipse, totality, period, secondary):
    """Half the eclipse (days) and the secondary phase (None for none), by the suite's eclipse rules."""
    if secondary == 0 or secondary == 1:
        secondary = None
    else:
        secondary = min(max(secondary, 0.1), 0.9)
    gap = period * min(secondary, 1 - secondary) if secondary is not None else period
    return min(eclipse, 0.95 * gap) / 2, secondary


def arrival(hjd, star):
    """The UTC at which light of an event at this HJD(UTC) reaches the site (fixed point on t + ltt(t) = HJD)."""
    t = Time(hjd, format="jd", scale="utc", location=SITE)
    for _ in range(4):
        ltt = t.light_travel_time(star, kind="heliocentric")
        t = Time(hjd - ltt.to_value(u.day), format="jd", scale="utc", location=SITE)
    return t, t.light_travel_time(star, kind="heliocentric").to_value(u.s)


def iso(t):
    return t.utc.isot + "Z"


print("star,kind,min_utc,start_utc,end_utc,light_time_s")
for name, ra, dec, (eclipse, totality, period, epoch, secondary) in records(sys.argv[1]):
    star = SkyCoord(ra=ra * u.deg, dec=dec * u.deg, frame="icrs")
    half, phase = windows(eclipse, totality, period, secondary)
    for kind, offset in (("P", 0.0), ("S", phase)):
        if offset is None:
            continue
        zero = epoch + offset * period
        k = math.ceil((FIRST.jd - zero) / period)
        while zero + k * period <= LAST.jd:
            hjd = zero + k * period
            minimum, light = arrival(hjd, star)
            start, _ = arrival(hjd - half, star)
            end, _ = arrival(hjd + half, star)
            print(f"{name},{kind},{iso(minimum)},{iso(start)},{iso(end)},{light:.4f}")
            k += 1
