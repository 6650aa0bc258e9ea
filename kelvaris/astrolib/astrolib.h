// The calculator's own astronomy: Julian day and the calendar switch, time
// scales, sidereal time and zone time; coordinate systems and precession; the
// Sun and the Earth's orbit; the radial-velocity correction.
//
// Conventions of this library (they differ on purpose from the shared core of
// the other programs):
// - longitudes are positive toward the WEST (an east longitude is negative);
// - a year is a leap year when divisible by 4, with no century exception;
// - the summer hour applies in months 4 to 9, whole months;
// - ZTC is zone time minus UT in hours, east of Greenwich positive;
// - right ascension, hour angle and sidereal time in decimal hours, other
//   angles in decimal degrees unless a declaration says radians;
// - azimuth is counted from the south, positive toward the west, -180 to 180.
//
// Floating values are long double (80-bit extended) except where a
// declaration says double. Integer widths are those of the calculator's
// stored values: int16_t, uint16_t and int32_t as declared.
//
// Every routine is a pure function of its arguments and of the site
// variables LAT, LNG, ELEV below. The only side effects are the console
// notices ("there is no year zero.", the ARCSIN/ARCCOS pauses), which go
// through the notice hook of math_t.h.
#pragma once

#include <cstdint>

#include "kelvaris/astrolib/math_t.h"

namespace astrolib {

// ---- Site of the observer (program-wide; the calculator's settings fill them)

extern long double LAT;   // geographic latitude, degrees, north positive
extern long double LNG;   // geographic longitude, degrees, positive WEST
extern long double ELEV;  // height above sea level, metres

// Speed of light, km/s; declared with the library, read by no routine.
inline constexpr long double C = 299792.458L;

// ---- Julian day, calendar and time scales

// Julian day number of the noon of the date (the Julian Date at 12 h UT).
// MM month 1-12, ID day of month, IYYY year counted historically (-1 is 1 BC;
// year 0 does not exist: it shows "there is no year zero.", waits for Enter
// and goes on as year 0, giving the same as year -1). Gregorian calendar from
// 15 October 1582, Julian before.
std::int32_t JULDAY(std::int32_t MM, std::int32_t ID, std::int32_t IYYY);

// Length of month M (1-12) of year Y in days; leap year when Y mod 4 = 0.
std::uint16_t monthLength(std::uint16_t Y, std::uint16_t M);

// Day number within the year, 1 January = 1; leap year when YEAR mod 4 = 0.
std::int16_t DAYOFYEAR(std::int16_t YEAR, std::int16_t MONTH, std::int16_t DAY);

// Julian centuries since JD 2415020.0 (1900 January 0.5).
// DAY: day of the month plus the fraction of day since 0 h UT.
long double JULCENT(std::int16_t YEAR, std::int16_t MONTH, long double DAY);

// Besselian (tropical) centuries since JD 2415020.31352 (B1900.0).
// DAY: day of the month plus the fraction of day since 0 h UT.
long double BESSCENT(std::int16_t YEAR, std::int16_t MONTH, long double DAY);

// Mean sidereal time of the UT instant Y-M-D HH:MM:SS.
// SS seconds (with fraction). Out LST: local mean sidereal time at LNG,
// hours; out GST: Greenwich mean sidereal time, hours. Both keep the sign of
// their day count: early in years before 1970 they can be negative.
void ST(std::int16_t M, std::int16_t D, std::int16_t Y, std::int16_t HH, std::int16_t MM, long double SS,
        long double& LST, long double& GST);

// UT in hours, counted from 0 h UT of YEAR-MONTH-DAY, at which the local
// sidereal time at LNG equals GST (a local sidereal time in hours, despite
// its name). Can exceed 24 when GST does.
long double STTOUT(std::uint16_t YEAR, std::uint16_t MONTH, std::uint16_t DAY, long double GST);

// Zone time H (hours) on date Y-M-D to UT, rolling the date across midnight
// and month and year ends. ZTC: zone time minus UT, hours (not changed).
void TO_UT(std::uint16_t& Y, std::uint16_t& M, std::uint16_t& D, long double& H, const long double& ZTC);

// UT H (hours) to zone time on date Y-M-D; the date is not rolled and H is
// not brought into 0 to 24. ZTC: zone time minus UT, hours (not changed).
void TO_ZT(const std::uint16_t& Y, const std::uint16_t& M, const std::uint16_t& D, long double& H,
           const long double& ZTC);

// ---- Coordinate systems and precession

// Hour angle in hours: LST - RA, plus 24 when negative (RA, LST in hours).
long double HOURANGLE(long double RA, long double LST);

// Equatorial to horizontal. HOURANGLE hours (read modulo 24 h for the side
// of the meridian, so a negative hour angle works), DECL degrees, LATITUDE
// degrees. Out AZIM degrees from the south, west positive (0 exactly on the
// meridian, negative east of it, hour angle 12 to 24 h); out Z zenith
// distance, degrees; out H altitude, degrees.
void EQTOHOR(long double HOURANGLE, long double DECL, long double LATITUDE, long double& AZIM, long double& Z,
             long double& H);

// Horizontal to equatorial. AZIM degrees from the south, west positive;
// H altitude, degrees; LATITUDE degrees. Out HOURANGLE hours, 0 to 24;
// out DECL degrees.
void HORTOEQ(long double AZIM, long double H, long double LATITUDE, long double& HOURANGLE, long double& DECL);

// Equatorial to ecliptic. RA hours, DECL degrees, ECLOBL obliquity, degrees.
// Out ELAT ecliptic latitude, degrees; out ELONG ecliptic longitude, degrees,
// 0 to 360.
void EQTOECL(long double RA, long double DECL, long double ECLOBL, long double& ELAT, long double& ELONG);

// Ecliptic to equatorial. ELAT, ELONG, ECLOBL degrees. Out RA hours, 0 to 24
// (0 within 0.01 s below 24 h); out DECL degrees.
void ECLTOEQ(long double ELAT, long double ELONG, long double ECLOBL, long double& RA, long double& DECL);

// Mean obliquity of the ecliptic (IAU 1980), degrees, at Julian Date JD.
long double ECLIPTICOBL(long double JD);

// First-order annual precession from epoch FROMYEAR to TOYEAR (years with
// fraction). A0 right ascension, hours, and D0 declination, degrees, at
// FROMYEAR. Out A1 hours, 0 to 24, and D1 degrees, -90 to 90, at TOYEAR (a
// step that carries the star over a pole puts it on the other side, 12 h
// away).
void PR(long double FROMYEAR, long double TOYEAR, long double A0, long double D0, long double& A1, long double& D1);

// ---- The Sun and the Earth's orbit

// Earth's orbit at Julian Date JD. Out A semi-major axis, AU; out E
// eccentricity; out P longitude of perihelion, degrees (not reduced).
void EARTHORBIT(long double JD, long double& A, long double& E, long double& P);

// Six perturbation arguments of the Sun's longitude, radians (not reduced),
// at T Julian centuries since JD 2415020.0 (from JULCENT).
void HIACCURACY(long double T, long double& A, long double& B, long double& C, long double& D, long double& E,
                long double& H);

// Mean anomaly of the Sun, degrees, at T Julian centuries since JD 2415020.0.
// Reduced with the sign kept: negative before 1900.
long double SUNANOMALY(long double T);

// Mean longitude of the Sun with periodic corrections, degrees, at T Julian
// centuries since JD 2415020.0. Reduced with the sign kept.
long double SUNLONG(long double T);

// True geometric longitude of the Sun, degrees, at T Julian centuries since
// JD 2415020.0. Reduced with the sign kept.
long double SUNTRUELONG(long double T);

// Solar mean elements at Julian Date JD, degrees, each 0 to 360: out L mean
// longitude of the Sun, out LP longitude of the Sun's perigee, out A mean
// anomaly of the Sun.
void SOLAREPHIM(long double JD, long double& L, long double& LP, long double& A);

// Heliocentric Julian Date of the geocentric Julian Date JD for a star at
// ecliptic latitude ELAT and longitude ELONG (degrees): JD less the light
// time across the Earth's orbit (its ellipse from EARTHORBIT) toward the
// star. T: Julian centuries since JD 2415020.0 (from JULCENT) of the instant,
// for the Sun's true longitude.
long double HELIOJD(long double JD, long double T, long double ELAT, long double ELONG);

// Zone times, hours, of sunrise and sunset (Sun's centre 35' below the
// horizon) on YEAR-MONTH-DAY at the site LAT, LNG, with the summer hour in
// months 4 to 9 and not wrapped into 0 to 24. ZTC: zone time minus UT, hours
// (not changed). On a day without rising or setting the ARCCOS pause is
// shown and the times mean nothing.
void SUNRISEANDSET(std::uint16_t YEAR, std::uint16_t MONTH, std::uint16_t DAY, long double& SUNRISE,
                   long double& SUNSET, const long double& ZTC);

// ---- Radial-velocity correction

// Correction of a measured radial velocity for the observer's motion (the
// Earth's orbit, its motion about the Earth-Moon barycentre, its rotation at
// the site LAT, LNG, ELEV), computed in double precision.
// RA hours, D degrees: the star. NYEA, NMON, NDAY: UT date; NHUT, NMUT, NSUT:
// UT hours, minutes, whole seconds. Out RVCO: the correction, km/s; out JDG:
// Julian Date of the instant.
void CRVC(double RA, double D, std::int16_t NYEA, std::int16_t NMON, std::int16_t NDAY, std::int16_t NHUT,
          std::int16_t NMUT, std::int16_t NSUT, double& RVCO, double& JDG);

}  // namespace astrolib
