#!/usr/bin/python3
# Independent values for a few cells of binaries-a-2000-11-14-all.zrv: the
# zenith distance (degrees, no refraction) and the phase (hundredths) of
# three stars, and the Sun's zenith distance at the first steps, from astropy
# for site A (34.0166667 E, 44.535 N). Run: /usr/bin/python3 spot_check_astropy.py
import warnings
warnings.filterwarnings("ignore")
from astropy.time import Time
from astropy.coordinates import SkyCoord, EarthLocation, AltAz, get_sun
import astropy.units as u
from astropy.utils import iers
iers.conf.auto_download = False
site = EarthLocation(lon=34.0166667*u.deg, lat=44.535*u.deg, height=0*u.m)
stars = {"bet Per": ("3 8 10.1", "40 57 20", 2.8673043, 2445641.5135),
         "AR Lac": ("22 8 40.8", "45 44 32.0", 1.9831920, 2439379.4827),
         "RZ Cas": ("2 48 55.5", "69 38 3.0", 1.1952499, 2443200.3063)}
hours = [14.5, 16.0, 18.0, 20.0, 22.0, 24.0, 26.0, 28.0]  # UT hours from 14 Nov 2000 0 h
for name, (ra, dec, P, E0) in stars.items():
    c = SkyCoord(ra, dec, unit=(u.hourangle, u.deg), frame="fk5", equinox="J2000")
    out = []
    for h in hours:
        t = Time("2000-11-14 00:00:00", scale="utc") + h*u.hour
        aa = c.transform_to(AltAz(obstime=t, location=site, pressure=0))
        ph = ((t.jd - E0) / P) % 1.0
        out.append(f"{h%24:4.1f}h zd {90-aa.alt.deg:5.1f} ph {int(100*ph+0.5)%100:02d}")
    print(name, "; ".join(out))
for h in [14.0, 14.25, 14.75, 15.25, 15.75, 16.25]:
    t = Time("2000-11-14 00:00:00", scale="utc") + h*u.hour
    s = get_sun(t).transform_to(AltAz(obstime=t, location=site, pressure=0))
    print("sun", h, round(90 - s.alt.deg, 1))
