// Light-time corrections of a star's light at a site: the projection of the
// observer's heliocentric or barycentric position on the direction to the
// star, divided by the speed of light.
//
// Method: Earth's heliocentric and barycentric position from eraEpv00 at the
// TDB instant (4.6 km RMS against DE405, under 45 us of light time); the
// site's geocentric position from eraPvtob (WGS84, no polar motion) turned by
// the Earth rotation angle (eraEra00, UT1 taken as UTC: 0.9 s at most, under
// 2 us here) and the celestial-to-intermediate matrix (eraC2i00b, IAU 2000B,
// 1 mas) into the GCRS. Star directions are ICRS (radians).
#pragma once

#include "precise/site.h"
#include "precise/time_scales.h"

namespace precise {

// The observer's position at an instant, astronomical units, BCRS axes.
struct ObserverPosition {
    double barycentric_au[3];   // from the solar-system barycentre
    double heliocentric_au[3];  // from the Sun's centre
};
ObserverPosition observerPosition(const Site& site, JulianDate utc);

// The light time of a star at unit ICRS direction (ra_rad, dec_rad) for an
// observer at position_au from the origin, seconds: positive when the
// observer lies on the star's side, i.e. the light reaches the observer first.
double lightTime_s(const double position_au[3], double ra_rad, double dec_rad);

// Seconds to add to a time at the site to refer it to the Sun's centre
// (helio) or to the barycentre (bary).
double lightTimeHelio_s(const Site& site, double ra_rad, double dec_rad, JulianDate utc);
double lightTimeBary_s(const Site& site, double ra_rad, double dec_rad, JulianDate utc);

// Heliocentric Julian Date on the UTC scale: JD(UTC) + helio light time, days.
double hjdUtc(const Site& site, double ra_rad, double dec_rad, JulianDate utc);
// Barycentric Julian Date on the TDB scale: JD(TDB) + bary light time, days.
double bjdTdb(const Site& site, double ra_rad, double dec_rad, JulianDate utc);

// The inverses: the UTC at which light of an event at the given HJD(UTC) or
// BJD_TDB (days) reaches the site. The light time changes by about 1e-4 s
// per second, so three fixed-point steps leave well under a microsecond.
JulianDate utcOfHjd(const Site& site, double ra_rad, double dec_rad, double hjdUtc);
JulianDate utcOfBjdTdb(const Site& site, double ra_rad, double dec_rad, double bjdTdb);

}  // namespace precise
