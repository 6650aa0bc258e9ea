#!/usr/bin/python3
"""Writes the reference tables of the precise library's tests (CSV, beside
this script) from astropy, offline. Run once with Debian's python3-astropy 5.2:

    /usr/bin/python3 precise/reference/make_tables.py

UT1-UTC and polar motion are set to zero, as the library takes them (it has
no IERS data); astropy otherwise uses the same ERFA models with its own
code around them.
"""
import csv
import os
import warnings

import numpy as np
from astropy import units as u
from astropy.coordinates import AltAz, EarthLocation, HADec, SkyCoord, get_body, FK5, ICRS
from astropy.time import Time
from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.iers_degraded_accuracy = "ignore"
warnings.simplefilter("ignore")

# The bundled IERS-B table with its earth orientation zeroed.
eop = iers.IERS_B.open().copy()
for column in ("PM_x", "PM_y", "UT1_UTC"):
    eop[column] = 0 * eop[column]
iers.earth_orientation_table.set(eop)

HERE = os.path.dirname(os.path.abspath(__file__))

# name, latitude (deg N), longitude (deg E), elevation (m)
SITES = [
    ("ondrejov", 49.9107, 14.7836, 528.0),
    ("la_palma", 28.758333333333333, 342.12, 2327.0),
    ("mauna_kea", 19.8207, -155.468, 4205.0),
    ("cerro_pachon", -30.2407, -70.7366, 2722.0),
    ("tromso", 69.6627, 18.9406, 100.0),
    ("mcmurdo", -77.8463, 166.6682, 30.0),
]

# ICRS stars: name, RA (deg), Dec (deg)
STARS = [
    ("wht_case", 122.03333333333333, 32.0),
    ("polaris", 37.9546, 89.2641),
    ("rz_cas", 39.0479, 69.6381),
    ("algol", 47.0422, 40.9556),
    ("eta_car", 161.2648, -59.6844),
    ("alpha_cen", 219.9021, -60.8340),
    ("ecliptic_pole_s", 90.0, -66.5607),
    ("equator", 270.0, 0.0),
]

# UTC instants from 1990 to 2030, at various hours, one across a leap second.
INSTANTS = [
    "1990-01-15T03:00:00", "1993-06-30T23:59:30", "1997-09-01T18:30:00", "2001-03-21T00:00:00",
    "2005-12-31T21:15:00", "2008-08-08T08:08:08", "2013-02-02T23:00:00", "2016-12-31T23:00:00",
    "2019-05-04T02:20:00", "2022-11-11T11:11:11", "2024-02-29T20:00:00", "2026-12-24T16:21:07",
    "2027-06-20T22:00:00", "2028-10-05T04:45:00", "2030-07-14T12:00:00",
]


def rows(name, header, data):
    with open(os.path.join(HERE, name), "w", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(header)
        out.writerows(data)


def location(site):
    _, lat, lon, elev = site
    return EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, elev * u.m)


def light_times():
    data = []
    for site in SITES:
        loc = location(site)
        times = Time(INSTANTS, scale="utc", location=loc)
        for star in STARS:
            c = SkyCoord(star[1] * u.deg, star[2] * u.deg, frame="icrs")
            helio = times.light_travel_time(c, "heliocentric").to_value(u.s)
            bary = times.light_travel_time(c, "barycentric").to_value(u.s)
            for t, h, b in zip(INSTANTS, helio, bary):
                data.append([site[0], site[1], site[2], site[3], star[0], star[1], star[2], t,
                             f"{h:.9f}", f"{b:.9f}"])
    rows("light_time.csv", ["site", "lat_deg", "lon_deg", "elev_m", "star", "ra_deg", "dec_deg", "utc",
                            "helio_s", "bary_s"], data)


def minima():
    """A minimum given as HJD(UTC) and as BJD_TDB, and the UTC its light reaches the site."""
    data = []
    for i, site in enumerate(SITES):
        loc = location(site)
        for j, star in enumerate(STARS):
            c = SkyCoord(star[1] * u.deg, star[2] * u.deg, frame="icrs")
            arrival = Time(INSTANTS[(i + 2 * j) % len(INSTANTS)], scale="utc", location=loc) + 0.3137 * u.day
            for kind in ("hjd_utc", "bjd_tdb"):
                # The event time for a chosen arrival, then back by iteration as an independent check.
                if kind == "hjd_utc":
                    event = (arrival + arrival.light_travel_time(c, "heliocentric")).utc.jd
                else:
                    event = (arrival.tdb + arrival.light_travel_time(c, "barycentric")).tdb.jd
                t = Time(event, format="jd", scale="utc", location=loc)
                for _ in range(4):
                    if kind == "hjd_utc":
                        t = Time(event, format="jd", scale="utc", location=loc) - t.light_travel_time(c, "heliocentric")
                    else:
                        t = (Time(event, format="jd", scale="tdb", location=loc) - t.light_travel_time(c, "barycentric")).utc
                data.append([site[0], site[1], site[2], site[3], star[0], star[1], star[2], kind,
                             f"{event:.10f}", t.utc.isot, f"{t.utc.jd:.10f}"])
    rows("minima.csv", ["site", "lat_deg", "lon_deg", "elev_m", "star", "ra_deg", "dec_deg", "kind",
                        "event_jd", "utc", "utc_jd"], data)


def stars():
    data = []
    for site in SITES:
        loc = location(site)
        times = Time(INSTANTS, scale="utc", location=loc)
        for star in STARS:
            c = SkyCoord(star[1] * u.deg, star[2] * u.deg, frame="icrs")
            aa = c.transform_to(AltAz(obstime=times, location=loc))
            hd = c.transform_to(HADec(obstime=times, location=loc))
            for t, alt, az, ha in zip(INSTANTS, aa.alt.deg, aa.az.deg, hd.ha.hour):
                data.append([site[0], site[1], site[2], site[3], star[0], star[1], star[2], t,
                             f"{alt:.9f}", f"{az:.9f}", f"{ha:.10f}"])
    rows("stars.csv", ["site", "lat_deg", "lon_deg", "elev_m", "star", "ra_deg", "dec_deg", "utc",
                       "alt_deg", "az_deg", "ha_hours"], data)


def sun_moon():
    data = []
    probe = SkyCoord(STARS[3][1] * u.deg, STARS[3][2] * u.deg, frame="icrs")
    hours = [f"{d}T{h:02d}:00:00" for d in ("1995-04-10", "2012-06-04", "2026-12-24", "2030-03-17")
             for h in range(0, 24, 3)]
    for site in SITES:
        loc = location(site)
        times = Time(hours, scale="utc", location=loc)
        frame = AltAz(obstime=times, location=loc)
        sun_alt = get_body("sun", times, loc).transform_to(frame).alt.deg
        moon = get_body("moon", times, loc)
        moon_alt = moon.transform_to(frame).alt.deg
        moon_sep = moon.separation(probe).deg
        # Lit fraction from the geocentric Sun and Moon: phase angle i at the Moon.
        geocentre = Time(hours, scale="utc")  # a time with a location would move get_body to the site
        sun_g = get_body("sun", geocentre).cartesian.xyz.to_value(u.au).T
        moon_g = get_body("moon", geocentre).cartesian.xyz.to_value(u.au).T
        to_sun = sun_g - moon_g
        to_earth = -moon_g
        cos_i = np.sum(to_sun * to_earth, axis=1) / np.linalg.norm(to_sun, axis=1) / np.linalg.norm(to_earth, axis=1)
        illum = (1 + cos_i) / 2
        for t, s, m, sep, k in zip(hours, sun_alt, moon_alt, moon_sep, illum):
            data.append([site[0], site[1], site[2], site[3], t, f"{s:.7f}", f"{m:.7f}", f"{sep:.7f}", f"{k:.6f}"])
    rows("sun_moon.csv", ["site", "lat_deg", "lon_deg", "elev_m", "utc", "sun_alt_deg", "moon_alt_deg",
                          "moon_sep_algol_deg", "moon_illum"], data)


def time_scales():
    data = []
    for t in INSTANTS + ["1972-06-30T23:59:60.5", "1985-07-01T00:00:00", "2016-12-31T23:59:60.25"]:
        time = Time(t, scale="utc")
        data.append([t, f"{time.tt.jd1:.1f}", f"{time.tt.jd2:.15f}", f"{time.tdb.jd1:.1f}", f"{time.tdb.jd2:.15f}"])
    rows("time_scales.csv", ["utc", "tt_jd1", "tt_jd2", "tdb_jd1", "tdb_jd2"], data)


def equinoxes():
    """Mean places at other equinoxes (FK5, IAU 1976 precession) to ICRS."""
    data = []
    for equinox in (1950.0, 1900.0, 2000.0, 2025.0):
        for star in STARS[1:]:
            icrs = SkyCoord(star[1] * u.deg, star[2] * u.deg, frame="icrs")
            mean = icrs.transform_to(FK5(equinox=Time(equinox, format="jyear")))
            data.append([star[0], equinox, f"{mean.ra.hour:.10f}", f"{mean.dec.deg:.10f}", star[1], star[2]])
    rows("equinoxes.csv", ["star", "equinox_year", "ra_hours", "dec_deg", "icrs_ra_deg", "icrs_dec_deg"], data)


if __name__ == "__main__":
    time_scales()
    light_times()
    minima()
    stars()
    sun_moon()
    equinoxes()
