#!/usr/bin/python3
"""Reference values for the calculator's Sun and Earth-orbit routines, from ERFA.

Writes sun_reference.tsv (see README.md). Run: /usr/bin/python3 make_sun_reference.py
Needs python3-erfa (Debian). The instants are taken as TT; the routines under
test take UT, which differs by about a minute: 0.0007 deg of the Sun's motion,
well inside the tolerances the test states.
"""
import math
import warnings

import erfa

# 1850 lies outside epv00's best range (1900-2100); its Sun is still good
# to far better than the 0.01 deg the test asks.
warnings.simplefilter("ignore", erfa.ErfaWarning)

# Instants (UT taken as TT: year, month, day, fraction of day) from 1850 to
# 2100, spread over the seasons.
INSTANTS = [
    (1850, 7, 1, 0.0),
    (1900, 1, 1, 0.0),
    (1950, 3, 21, 0.0),
    (1987, 4, 10, 0.0),
    (2000, 1, 1, 0.5),
    (2023, 6, 21, 0.0),
    (2049, 9, 23, 0.75),
    (2100, 12, 31, 0.0),
]

GAUSS_K = 0.01720209895  # Gaussian gravitational constant, AU^(3/2) / day
EMB_MASS = 1 / 328900.56  # Earth-Moon barycentre in solar masses


def deg(rad):
    return math.degrees(rad) % 360.0


def row(jd):
    d1, d2 = jd, 0.0
    t = (jd - 2451545.0) / 36525.0
    # Delaunay arguments and the Moon's node (IERS 2003): the Sun's mean
    # longitude is F + Omega - D, its mean anomaly l'.
    f, dd, om, lp = erfa.faf03(t), erfa.fad03(t), erfa.faom03(t), erfa.falp03(t)
    mean_lng = deg(f + om - dd)
    anomaly = deg(lp)
    perigee = (mean_lng - anomaly) % 360.0
    # Geometric geocentric Sun from the Earth's heliocentric position, on the
    # mean ecliptic and equinox of date.
    pvh, _ = erfa.epv00(d1, d2)
    sun = -pvh[0]
    ecl = erfa.rxp(erfa.ecm06(d1, d2), sun)
    true_lng = deg(math.atan2(ecl[1], ecl[0]))
    # Osculating heliocentric orbit of the Earth-Moon barycentre (in the ICRS
    # frame: a and e do not depend on the frame).
    pv = erfa.plan94(d1, d2, 3)
    r, v = pv[0], pv[1]
    mu = GAUSS_K ** 2 * (1 + EMB_MASS)
    rr = math.sqrt(sum(x * x for x in r))
    vv = sum(x * x for x in v)
    a = 1.0 / (2.0 / rr - vv / mu)
    h = [r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2], r[0] * v[1] - r[1] * v[0]]
    evec = [(v[1] * h[2] - v[2] * h[1]) / mu - r[0] / rr,
            (v[2] * h[0] - v[0] * h[2]) / mu - r[1] / rr,
            (v[0] * h[1] - v[1] * h[0]) / mu - r[2] / rr]
    e = math.sqrt(sum(x * x for x in evec))
    return [jd, true_lng, mean_lng, anomaly, perigee, (perigee + 180.0) % 360.0, e, a]


def main():
    with open("sun_reference.tsv", "w") as out:
        out.write("# made by make_sun_reference.py from ERFA " + erfa.__version__ + "; see README.md\n")
        out.write("# jd\tsun_true_lng_deg\tsun_mean_lng_deg\tsun_anomaly_deg\tsun_perigee_deg"
                  "\tearth_perihelion_deg\teccentricity\tsemimajor_axis_au\n")
        for y, m, d, frac in INSTANTS:
            jd = sum(erfa.cal2jd(y, m, d)) + frac
            out.write("\t".join("%.9f" % x for x in row(jd)) + "\n")


if __name__ == "__main__":
    main()
