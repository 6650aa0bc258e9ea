#include <cmath>
#include <cstdint>

#include "kelvaris/astrolib/astrolib.h"
#include "kelvaris/astrolib/crvc.h"

namespace astrolib {

namespace crvc_detail {

namespace {

// pi rounded to double precision: the whole correction is computed in double.
constexpr double PI = 3.14159265358979323846;

constexpr double AA = 149598500;       // astronomical unit, km
constexpr double EM = 0.054900489;     // eccentricity of the Moon's orbit
constexpr double C1 = 0.997269566414;  // mean solar day in sidereal days

}  // namespace

void COORD(double AO, double BO, double AP, double BP, double A1, double B1, double& A2, double& B2)
{
    double SB2 = std::sin(BP) * std::sin(B1) + std::cos(BP) * std::cos(B1) * std::cos(AP - A1);
    // Rounding can carry the sine a hair past 1; the root below needs it in range.
    if (SB2 > 1)
        SB2 = 1;
    if (SB2 < -1)
        SB2 = -1;
    const double root = std::sqrt(1 - SB2 * SB2);
    if (root == 0) {
        // At a pole of the new system every longitude is the same point.
        B2 = SB2 > 0 ? PI / 2 : -PI / 2;
        A2 = 0;
        return;
    }
    B2 = std::atan(SB2 / root);
    const double SAA = std::sin(AP - A1) * std::cos(B1) / std::cos(B2);
    const double CAA = (std::sin(B1) - SB2 * std::sin(BP)) / (std::cos(B2) * std::cos(BP));
    const double CBB = std::sin(BO) / std::cos(BP);
    const double SBB = std::sin(AP - AO) * std::cos(BO);
    const double SA2 = SAA * CBB - CAA * SBB;
    const double CA2 = SAA * SBB + CAA * CBB;
    // Half-angle form of the arc tangent of SA2 / CA2, -pi to pi.
    if (CA2 > 0) {
        A2 = 2 * std::atan(SA2 / (1 + CA2));
    } else if (SA2 != 0) {
        A2 = 2 * std::atan((1 - CA2) / SA2);
    } else {
        A2 = PI;  // exactly opposite the origin
    }
}

void CRVS(std::int16_t NYEA, double UTDA, double RASC, double DECL, double ALAT, double OLNG, double ELEV, double& XLST,
          double& RV, double& T, CRVSTERMS* terms)
{
    // 1. Site
    double CAT = ALAT * PI / 180;
    const double WLONG = OLNG / 360;

    // 2. Time: d = SMD days and T Julian centuries since 1900 January 0.5
    const double DU = JULDAY(1, 1, NYEA) - 2415020.5;
    const double TU = DU / 36525;
    const double SMD = DU + UTDA;
    T = SMD / 36525;
    const double d = SMD;
    const double T2 = T * T;
    const double T3 = T2 * T;

    // 3. Local sidereal time, fraction of a day
    const double START = (6 + 38.0 / 60 + (0.0929 * TU * TU + 175.0154 + 8640184.542 * (TU - 0.7)) / 3600) / 24;
    const double GST = START + UTDA / C1;
    XLST = GST - WLONG;
    XLST = XLST - std::trunc(XLST);

    // 4. Geocentric distance of the site, metres
    const double RHO = 6378160 * (0.998327073 + 0.001676438 * std::cos(2 * CAT) - 0.00000351 * std::cos(4 * CAT) +
                                  0.000000008 * std::cos(6 * CAT)) +
                       ELEV;
    // 5. Rotation speed there, km/s (sidereal day in ms: metres to km at once)
    const double VRHO = 2 * PI * RHO / 86164090.5381696;
    // 6. Geocentric latitude (correction in seconds of arc)
    const double DLAT = -692.743 * std::sin(2 * CAT) + 1.1633 * std::sin(4 * CAT) - 0.0026 * std::sin(6 * CAT);
    CAT = CAT + DLAT * PI / 648000;
    // 7. Rotation term: the sine is that of the hour angle
    const double VOBS = VRHO * std::cos(CAT) * std::cos(DECL) * std::sin(2 * PI * XLST - RASC);

    // 8. Sun, mean elements of 1900
    double AN = (358.47583 + 0.985600267 * d - 0.00015 * T2 - 0.000003 * T3) * PI / 180;
    const double PP = (101.22083 + 0.000047068 * d + 0.000453 * T2 + 0.000003 * T3) * PI / 180;
    const double E = 0.01675104 - 0.0000418 * T - 0.000000126 * T2;
    const double AI = (23.452294 - 0.0130125 * T - 0.00000164 * T2 + 0.000000503 * T3) * PI / 180;
    // 9. True anomaly, the Earth's and the Sun's true longitudes
    const double VS = AN + (2 * E - E * E * E / 4) * std::sin(AN) + 1.25 * E * E * std::sin(2 * AN) +
                      (13.0 / 12) * E * E * E * std::sin(3 * AN);
    const double XLAM = PP + VS;
    const double ALAM = PI + XLAM;
    // 10. The star in ecliptic coordinates
    double ALONG = 0, BETA = 0;
    COORD(0, 0, -PI / 2, PI / 2 - AI, RASC, DECL, ALONG, BETA);
    // 11. Orbital speed factor: AN now the Earth's mean motion, rad/day (2 pi / 365.2564)
    AN = 0.01720212241915428854;
    const double HOP = AA * AN / std::sqrt(1 - E * E) / 86400;
    // 12. Orbital term
    const double V = -HOP * std::cos(BETA) * (std::sin(ALAM - ALONG) - E * std::sin(PP - ALONG));

    // 13. Moon, degrees: node, mean longitude, perigee
    const double OMGA = 259.183275 - 0.0529539222 * d + 0.002078 * T2 + 0.000002 * T3;
    const double OMGAR = OMGA * PI / 180;
    const double AMON = 270.434164 + 13.176396527 * d - 0.001133 * T2 + 0.0000019 * T3;
    const double GAMP = 334.329556 + 0.1114040803 * d - 0.010325 * T2 - 0.000012 * T3;
    // 14. Counted from the node; inclination 5.1453964 deg
    const double PIM = (GAMP - OMGA) * PI / 180;
    const double OLAMM = (AMON - OMGA) * PI / 180;
    const double AIM = 0.08980410850026316226;
    const double AMM = OLAMM - PIM;
    // 15. True anomaly of the Moon
    const double EM2 = EM * EM;
    const double VSM = AMM + (0.109800978 - 0.01372512225 * EM2) * std::sin(AMM) + 1.25 * EM2 * std::sin(2 * AMM) +
                       0.05947552975 * EM2 * std::sin(3 * AMM);
    const double ALAMM = PIM + VSM;
    // 16. The Moon's mean motion, rad/day (one sidereal month of 27.321661 days),
    //     and its mean distance, km
    const double ANM = 2 * PI / 27.321661;
    const double AAM = 384403.120402;
    // 17. The star in the frame of the Moon's orbit
    double ALGM = 0, BETAM = 0;
    COORD(OMGAR, 0, OMGAR - PI / 2, PI / 2 - AIM, ALONG, BETA, ALGM, BETAM);
    // 18. The Moon's orbital speed, km/s
    const double HOMP = ANM * AAM / (86400 * std::sqrt(1 - EM2));
    // 19. Lunar term: the Earth's reflex, the Moon's speed over the mass ratio 81.3
    const double VMON = -(HOMP / 81.3) * std::cos(BETAM) * (std::sin(ALAMM - ALGM) - EM * std::sin(PIM - ALGM));

    // 20.
    RV = V + VMON + VOBS;
    if (terms != nullptr) {
        *terms = CRVSTERMS{V, VMON, VOBS, HOP, HOMP, VRHO};
    }
}

}  // namespace crvc_detail

void CRVC(double RA, double D, std::int16_t NYEA, std::int16_t NMON, std::int16_t NDAY, std::int16_t NHUT,
          std::int16_t NMUT, std::int16_t NSUT, double& RVCO, double& JDG)
{
    constexpr double PI = 3.14159265358979323846;
    const double UTDA = (DAYOFYEAR(NYEA, NMON, NDAY) - 1) + (NHUT + NMUT / 60.0 + NSUT / 3600.0) / 24;
    const double RASC = RA * PI / 12;
    const double DECL = D * PI / 180;
    double XLST = 0, RVSU = 0, JULDG = 0;
    crvc_detail::CRVS(NYEA, UTDA, RASC, DECL, static_cast<double>(LAT), static_cast<double>(LNG),
                      static_cast<double>(ELEV), XLST, RVSU, JULDG);
    JDG = 2415020 + 36525 * JULDG;
    RVCO = RVSU;
}

}  // namespace astrolib
