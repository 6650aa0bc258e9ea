// The two routines inside CRVC, exposed for the library's own tests only: the
// calculator calls CRVC (astrolib.h). All values double precision.
#pragma once

#include <cstdint>

namespace astrolib::crvc_detail {

// The three projections on the line of sight that CRVS sums, km/s, and the
// speeds they scale, km/s: filled when a caller asks for them.
struct CRVSTERMS {
    double V = 0;     // Earth's orbital motion about the Sun
    double VMON = 0;  // Earth's motion about the Earth-Moon barycentre
    double VOBS = 0;  // the observer carried by the Earth's rotation
    double HOP = 0;   // Earth's mean orbital speed factor
    double HOMP = 0;  // Moon's mean orbital speed
    double VRHO = 0;  // rotation speed at the site
};

// Radial-velocity correction for the observer's motion.
// NYEA year; UTDA days since 0 h UT on 1 January; RASC, DECL the star in
// radians; ALAT site latitude, degrees; OLNG site longitude, degrees,
// positive west; ELEV height, metres. Out XLST local sidereal time, fraction
// of a day (negative when the Greenwich time is below the longitude); out RV
// the correction, km/s; out T Julian centuries since 1900 January 0.5.
void CRVS(std::int16_t NYEA, double UTDA, double RASC, double DECL, double ALAT, double OLNG, double ELEV, double& XLST,
          double& RV, double& T, CRVSTERMS* terms = nullptr);

// Rotation of spherical coordinates, all radians. (AO, BO) is the origin and
// (AP, BP) the north pole of the new system, both in the old one; (A1, B1) a
// point in the old system. Out A2 (-pi to pi) and B2: the point in the new
// system. At a pole of the new system A2 is 0.
void COORD(double AO, double BO, double AP, double BP, double A1, double B1, double& A2, double& B2);

}  // namespace astrolib::crvc_detail
