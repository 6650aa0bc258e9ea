#!/usr/bin/python3
"""Reference positions for core/precession_test.cpp: rigorous IAU 1976
precession (Lieske et al. 1977, A&A 58, 1: the angles zeta, z, theta as
cubic polynomials in the time from the start epoch, rotated as
R3(-z) R2(theta) R3(-zeta)), computed here with numpy and checked against
ERFA's eraPmat76 (the same model, through J2000).

Epochs are taken as Julian epochs; the test's epochs are decimal years of
the calendar, within 0.001 year of them, which moves a position by less
than 0.0001 arc second at these rates.

Run: /usr/bin/python3 core/testdata/precession_reference.py (Debian's python3-numpy and python3-erfa)
"""
import numpy as np

ARCSEC = np.pi / (180 * 3600)


def precession_matrix(y0, y1):
    T = (y0 - 2000.0) / 100.0
    t = (y1 - y0) / 100.0
    base = (2306.2181 + 1.39656 * T - 0.000139 * T * T) * t
    zeta = base + (0.30188 - 0.000344 * T) * t**2 + 0.017998 * t**3
    z = base + (1.09468 + 0.000066 * T) * t**2 + 0.018203 * t**3
    theta = ((2004.3109 - 0.85330 * T - 0.000217 * T * T) * t
             - (0.42665 + 0.000217 * T) * t**2 - 0.041833 * t**3)
    zeta, z, theta = zeta * ARCSEC, z * ARCSEC, theta * ARCSEC

    def r2(a):
        c, s = np.cos(a), np.sin(a)
        return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])

    def r3(a):
        c, s = np.cos(a), np.sin(a)
        return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])

    return r3(-z) @ r2(theta) @ r3(-zeta)


def precess(ra_hours, dec_deg, y0, y1):
    a = np.radians(ra_hours * 15)
    d = np.radians(dec_deg)
    v = np.array([np.cos(d) * np.cos(a), np.cos(d) * np.sin(a), np.sin(d)])
    w = precession_matrix(y0, y1) @ v
    ra = np.degrees(np.arctan2(w[1], w[0])) / 15 % 24
    dec = np.degrees(np.arcsin(w[2]))
    return ra, dec


CASES = [
    # ra_hours, dec_deg, y0, y1
    (0.0, 0.0, 2000.0, 2010.0),
    (2.0 + 48 / 60 + 55.5 / 3600, 69 + 38 / 60 + 3 / 3600, 2000.0, 2026.0),   # RZ Cas
    (3.0 + 8 / 60 + 10.13 / 3600, 40 + 57 / 60 + 20.3 / 3600, 2000.0, 1950.0),  # Algol, backwards
    (18.0 + 36 / 60 + 56.3 / 3600, 38 + 47 / 60 + 1.3 / 3600, 1950.0, 2000.0),  # Vega's place
    (12.5, -60.0, 2000.0, 2030.0),
    (21.0, 10.0, 1900.0, 1950.0),
]

def julian_date(epoch):
    return 2451545.0 + (epoch - 2000.0) * 365.25


if __name__ == "__main__":
    import erfa
    for ra0, dec0, y0, y1 in CASES:
        ra, dec = precess(ra0, dec0, y0, y1)
        # ERFA: J2000 to y1 after y0 to J2000
        p0 = erfa.pmat76(julian_date(y0), 0.0)
        p1 = erfa.pmat76(julian_date(y1), 0.0)
        a, d = np.radians(ra0 * 15), np.radians(dec0)
        w = p1 @ p0.T @ np.array([np.cos(d) * np.cos(a), np.cos(d) * np.sin(a), np.sin(d)])
        v = precession_matrix(y0, y1) @ np.array([np.cos(d) * np.cos(a), np.cos(d) * np.sin(a), np.sin(d)])
        sep = np.degrees(np.arccos(min(1.0, float(w @ v)))) * 3600
        print(f"{{{ra0:.10f}, {dec0:.10f}, {y0:.1f}, {y1:.1f}, {ra:.10f}, {dec:.10f}}},"
              f"  // ERFA differs by {sep:.6f} arcsec")
