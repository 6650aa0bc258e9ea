#include "kelvaris/astrolib/astrolib.h"

#include <cmath>
#include <cstdint>

namespace astrolib {

long double LAT = 0.0L;
long double LNG = 0.0L;
long double ELEV = 0.0L;

namespace {

// pi rounded to the working (80-bit extended) precision.
constexpr long double PI = 3.14159265358979323846264338327950288L;
constexpr long double RAD = PI / 180;  // radians per degree
constexpr long double DEG = 180 / PI;  // degrees per radian

// Mean solar day in sidereal days (ratio of the sidereal to the solar rate).
constexpr long double C1 = 0.997269566414L;

// 15 October 1582 as ID + 31 * (MM + 12 * IYYY): first day of the Gregorian calendar.
constexpr std::int32_t IGREG = 15 + 31 * (10 + 12 * 1582);

// Stand-in for a quotient whose divisor is exactly zero: large enough that
// the arc tangents and arc cosines fed with it reach their limits.
constexpr long double HUGE_QUOTIENT = 1e30L;

// num / den; for den exactly 0 the limit the quotient approaches from the
// numerator's side (0 when the numerator is 0 too).
long double quotient(long double num, long double den)
{
    if (den != 0)
        return num / den;
    if (num > 0)
        return HUGE_QUOTIENT;
    if (num < 0)
        return -HUGE_QUOTIENT;
    return 0;
}

// num / den taken as the cosine of an angle: for den exactly 0 (at the zenith
// or at a pole, where the angle has no definite value) the nearer limit, 1
// or -1 by the numerator's sign, so no invalid-argument pause is raised.
long double cosineQuotient(long double num, long double den)
{
    if (den != 0)
        return num / den;
    return num < 0 ? -1 : 1;
}

// In the horizontal conversions the arguments of ARCSIN and ARCCOS are, for
// any real hour angle, declination, azimuth, altitude and latitude, a sine or
// a cosine: they can leave +-1 only by rounding (a star at the zenith or at a
// celestial pole, an azimuth of exactly 180 degrees, a site within seconds of
// arc of a pole, where cos(latitude) amplifies the rounding). Such a value is
// the limit itself: brought back to +-1 here it reaches ARCSIN and ARCCOS
// without their invalid-argument pause, which would stop the observer for
// nothing, every second in real-time mode.
long double withinRounding(long double x)
{
    if (x > 1)
        return 1;
    if (x < -1)
        return -1;
    return x;
}

// Cosine of a latitude-like angle in degrees, exactly 0 at +-90: pi rounded
// to 64 bits would leave a tiny negative cosine there and flip the sign of
// the tangents and quotients built on it.
long double cosLatitude(long double degrees)
{
    if (std::fabs(degrees) == 90)
        return 0;
    return std::cos(degrees * RAD);
}

// The same for an angle in radians that ARCSIN returned (exactly +-pi/2 at its limits).
long double cosArcsine(long double radians)
{
    if (std::fabs(radians) == PI / 2)
        return 0;
    return std::cos(radians);
}

// Fractional part keeping the sign: -2.25 gives -0.25.
long double frac(long double x)
{
    return x - std::trunc(x);
}

// 360 * Frac(x / 360): an angle in degrees brought to (-360, 360), keeping its sign.
long double reduce(long double x)
{
    return 360 * frac(x / 360);
}

// Brings a mean element in degrees above 0 by whole turns: the smallest
// number of turns that makes it strictly positive (exactly 0 takes one more).
// Equal to adding 360 in a loop, as every sum is exact, but bounded in time.
long double turnsAbove0(long double x)
{
    if (x >= 0)
        return x;
    long double k = std::floor(-x / 360) + 1;
    if (x + 360 * (k - 1) > 0)
        k -= 1;  // -x / 360 rounded up past a whole turn
    if (x + 360 * k <= 0)
        k += 1;  // ... or down
    return x + 360 * k;
}

bool summerMonth(std::uint16_t M)
{
    return M >= 4 && M <= 9;
}

}  // namespace

std::uint16_t monthLength(std::uint16_t Y, std::uint16_t M)
{
    switch (M) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return Y % 4 == 0 ? 29 : 28;
    default:
        return 31;
    }
}

// ---- Julian day, calendar and time scales

std::int32_t JULDAY(std::int32_t MM, std::int32_t ID, std::int32_t IYYY)
{
    if (IYYY == 0)
        NOTICE("there is no year zero.");
    if (IYYY < 0)
        IYYY = IYYY + 1;
    std::int64_t JY, JM;
    if (MM > 2) {
        JY = IYYY;
        JM = MM + 1;
    } else {
        JY = std::int64_t{IYYY} - 1;
        JM = std::int64_t{MM} + 13;
    }
    // Trunc(365.25 * JY) and, below, Trunc(0.01 * JY) and Trunc(0.25 * JA) are
    // taken in exact integer arithmetic (C++ division truncates toward zero),
    // so no rounding of 0.01 can move a century year by a day.
    std::int64_t JUL = (1461 * JY) / 4 + static_cast<std::int64_t>(std::trunc(30.6001L * JM)) + ID + 1720995;
    if (ID + 31 * (std::int64_t{MM} + 12 * std::int64_t{IYYY}) >= IGREG) {
        const std::int64_t JA = JY / 100;
        JUL = JUL + 2 - JA + JA / 4;
    }
    return static_cast<std::int32_t>(JUL);
}

std::int16_t DAYOFYEAR(std::int16_t YEAR, std::int16_t MONTH, std::int16_t DAY)
{
    const int K = YEAR % 4 == 0 ? 1 : 2;
    return static_cast<std::int16_t>((275 * MONTH) / 9 - K * ((MONTH + 9) / 12) + DAY - 30);
}

namespace {
// Days from JD 2415020.0 to the instant DAY (day of month with fraction since 0 h UT).
long double daysFrom1900(std::int16_t YEAR, std::int16_t MONTH, long double DAY, long double epoch)
{
    const std::int32_t J = JULDAY(MONTH, static_cast<std::int32_t>(std::trunc(DAY)), YEAR);
    return J - 0.5L + frac(DAY) - epoch;
}
}  // namespace

long double JULCENT(std::int16_t YEAR, std::int16_t MONTH, long double DAY)
{
    return daysFrom1900(YEAR, MONTH, DAY, 2415020.0L) / 36525;
}

long double BESSCENT(std::int16_t YEAR, std::int16_t MONTH, long double DAY)
{
    // 36524.2198781 days: the tropical century; 2415020.31352: Besselian epoch 1900.0.
    return daysFrom1900(YEAR, MONTH, DAY, 2415020.31352L) / 36524.2198781L;
}

void ST(std::int16_t M, std::int16_t D, std::int16_t Y, std::int16_t HH, std::int16_t MM, long double SS,
        long double& LST, long double& GST)
{
    const long double UTDA = (HH + MM / 60.0L + SS / 3600) / 24 + DAYOFYEAR(Y, M, D) - 1;
    const long double LONG = LNG / 360;
    const long double TU = (JULDAY(1, 1, Y) - 2415020.5L) / 36525;
    const long double START =
        (6 + 38 / 60.0L + (0.0929L * TU * TU + 175.0154L + 8640184.542L * (TU - 0.7L)) / 3600) / 24;
    GST = START + UTDA / C1;
    LST = GST - LONG;
    LST = 24 * frac(LST);
    GST = 24 * frac(GST);
}

long double STTOUT(std::uint16_t YEAR, std::uint16_t MONTH, std::uint16_t DAY, long double GST)
{
    // 0.0657098 h: sidereal time gained on solar time per day.
    const long double A = 0.0657098L * DAYOFYEAR(static_cast<std::int16_t>(YEAR), static_cast<std::int16_t>(MONTH),
                                                 static_cast<std::int16_t>(DAY));
    long double B = 0, C = 0;
    ST(1, 0, static_cast<std::int16_t>(YEAR), 0, 0, 0.0L, B, C);
    // The sidereal time of 0 January is negative before 1970 (ST keeps the
    // sign of its day count): one added day would leave B a day low, so it
    // is brought into 0 to 24 h whatever its size.
    B = std::fmod(B + A - 24, 24.0L);
    if (B < 0)
        B = B + 24;
    B = GST - B;
    if (B < 0)
        B = B + 24;
    return 0.99727L * B;  // sidereal hours to solar hours
}

void TO_UT(std::uint16_t& Y, std::uint16_t& M, std::uint16_t& D, long double& H, const long double& ZTC)
{
    H = H - ZTC;
    if (summerMonth(M))
        H = H - 1;
    if (H < 0) {
        H = H + 24;
        D = D - 1;
    }
    if (D < 1) {
        M = M - 1;
        switch (M) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
            D = 31;
            break;
        case 4:
        case 6:
        case 9:
        case 11:
            D = 30;
            break;
        case 2:
            D = Y % 4 == 0 ? 29 : 28;
            break;
        case 0:
            Y = Y - 1;
            M = 12;
            D = 31;
            break;
        default:
            break;
        }
    }
    if (H > 24) {
        H = H - 24;
        D = D + 1;
    }
    if (D > monthLength(Y, M)) {
        M = M + 1;
        D = 1;
    }
    if (M > 12) {
        Y = Y + 1;
        M = M - 12;
    }
}

void TO_ZT(const std::uint16_t& Y, const std::uint16_t& M, const std::uint16_t& D, long double& H,
           const long double& ZTC)
{
    (void)Y;
    (void)D;
    H = H + ZTC;
    if (summerMonth(M))
        H = H + 1;
}

// ---- Coordinate systems and precession

long double HOURANGLE(long double RA, long double LST)
{
    long double A = LST - RA;
    if (A < 0)
        A = A + 24;
    return A;
}

void EQTOHOR(long double HOURANGLE, long double DECL, long double LATITUDE, long double& AZIM, long double& Z,
             long double& H)
{
    const long double phi = LATITUDE * RAD;
    const long double delta = DECL * RAD;
    const long double t = HOURANGLE * 15 * RAD;
    const long double cosPhi = cosLatitude(LATITUDE);
    const long double cosDelta = cosLatitude(DECL);
    H = ARCSIN(withinRounding(std::sin(delta) * std::sin(phi) + std::cos(t) * cosDelta * cosPhi));
    // The meridian test and the east/west side read the hour angle in 0 to 24 h:
    // a sidereal time before 1970 is negative, and HOURANGLE adds one turn at
    // most, so the hour angle handed in can be below 0 (-6 h is 18 h, east).
    const long double t24 = HOURANGLE - 24 * std::floor(HOURANGLE / 24);
    if (t24 == 0 || t24 == 12) {
        AZIM = 0;
    } else {
        AZIM = 180 - DEG * ARCCOS(withinRounding(
                               cosineQuotient(std::sin(delta) - std::sin(H) * std::sin(phi), cosPhi * cosArcsine(H))));
    }
    if (t24 > 12)
        AZIM = -AZIM;
    H = H * DEG;
    Z = 90 - H;
}

void HORTOEQ(long double AZIM, long double H, long double LATITUDE, long double& HOURANGLE, long double& DECL)
{
    const long double phi = LATITUDE * RAD;
    const long double A = AZIM * RAD;
    const long double h = H * RAD;
    const long double cosPhi = cosLatitude(LATITUDE);
    const long double delta =
        ARCSIN(withinRounding(std::sin(h) * std::sin(phi) - std::cos(A) * cosLatitude(H) * cosPhi));
    if (AZIM == 0) {
        HOURANGLE = 0;
    } else {
        HOURANGLE = (12 / PI) * ARCCOS(withinRounding(cosineQuotient(std::sin(h) - std::sin(phi) * std::sin(delta),
                                                                     cosPhi * cosArcsine(delta))));
    }
    if (AZIM < 0)
        HOURANGLE = 24 - HOURANGLE;
    DECL = delta * DEG;
}

namespace {
// Direction of the point (X, Y) in degrees, 0 to 360, by the arc tangent of
// Y / X and the quadrant rules of the ecliptic conversions. X = 0 gives 90 or
// 270 by the sign of Y; Y = 0 gives 0 or 180 by the sign of X.
long double directionDegrees(long double Y, long double X)
{
    if (X == 0)
        return Y < 0 ? 270 : Y > 0 ? 90 : 0;
    if (Y == 0)
        return X < 0 ? 180 : 0;
    long double a = DEG * std::atan(Y / X);
    if (a < 0) {
        a = a + (Y > 0 ? 180 : 360);
    } else if (Y < 0) {
        a = a + 180;
    }
    return a;
}
}  // namespace

void EQTOECL(long double RA, long double DECL, long double ECLOBL, long double& ELAT, long double& ELONG)
{
    const long double alpha = RA * PI / 12;
    const long double delta = DECL * RAD;
    const long double eps = ECLOBL * RAD;
    const long double cosDelta = cosLatitude(DECL);
    const long double S = std::sin(delta) * std::cos(eps) - std::sin(alpha) * cosDelta * std::sin(eps);
    // Below 4.8e-8 (0.01") the latitude is shown as exactly 0.
    ELAT = std::fabs(S) > 0.000000048L ? ARCSIN(S) : 0.0L;
    ELAT = ELAT * DEG;
    const long double Y = std::sin(eps) * quotient(std::sin(delta), cosDelta) + std::cos(eps) * std::sin(alpha);
    const long double X = std::cos(alpha);
    ELONG = directionDegrees(Y, X);
}

void ECLTOEQ(long double ELAT, long double ELONG, long double ECLOBL, long double& RA, long double& DECL)
{
    const long double beta = ELAT * RAD;
    const long double lambda = ELONG * RAD;
    const long double eps = ECLOBL * RAD;
    const long double cosBeta = cosLatitude(ELAT);
    DECL = ARCSIN(std::sin(beta) * std::cos(eps) + cosBeta * std::sin(eps) * std::sin(lambda)) * DEG;
    const long double Y = std::cos(eps) * std::sin(lambda) - std::sin(eps) * quotient(std::sin(beta), cosBeta);
    const long double X = std::cos(lambda);
    RA = directionDegrees(Y, X) / 15;
    // Within 0.01 s of 24 h the right ascension is shown as 0 h.
    if (RA > 23.99999722L)
        RA = 0;
}

long double ECLIPTICOBL(long double JD)
{
    const long double T = (JD - 2451545) / 36525;
    return (84381.448L - T * (46.815L + T * (0.00059L - 0.001813L * T))) / 3600;
}

void PR(long double FROMYEAR, long double TOYEAR, long double A0, long double D0, long double& A1, long double& D1)
{
    const long double alpha = 15 * A0 * RAD;
    const long double delta = D0 * RAD;
    const long double NY = TOYEAR - FROMYEAR;
    // Annual rates at the starting epoch: M and N in seconds of time, NP in seconds of arc.
    const long double M = 3.07234L + 0.0000186L * (FROMYEAR - 1900);
    const long double N = 1.33646L - 0.00000578L * (FROMYEAR - 1900);
    const long double NP = 20.0468L - 0.0000846L * (FROMYEAR - 1900);
    // tan(D0): at a pole exactly it has no value, and neither has the right
    // ascension there, so the term it scales is left out.
    const long double cosDelta = cosLatitude(D0);
    const long double tanDelta = cosDelta == 0 ? 0 : std::sin(delta) / cosDelta;
    A1 = A0 + NY * (M + N * std::sin(alpha) * tanDelta) / 3600;
    D1 = D0 + NY * NP * std::cos(alpha) / 3600;
    // Close to a pole the first-order step can carry the star over it: past
    // +-90 degrees it lies on the other side of the pole, 12 h away.
    if (D1 > 90) {
        D1 = 180 - D1;
        A1 = A1 + 12;
    } else if (D1 < -90) {
        D1 = -180 - D1;
        A1 = A1 + 12;
    }
    // Close to a pole the tangent makes the step in right ascension many
    // turns long: whole turns are taken off (within one turn this is adding
    // or subtracting 24 h once), so the result stays in 0 to 24 h.
    A1 = A1 - 24 * std::floor(A1 / 24);
    if (A1 >= 24)
        A1 = 0;  // a hair below 0 plus one turn rounds to 24
}

// ---- The Sun and the Earth's orbit

void EARTHORBIT(long double JD, long double& A, long double& E, long double& P)
{
    const long double T = (JD - 2451545) / 36525;
    A = 1.00000101778L;
    E = 0.016708617L - T * (0.00004204L + 0.0000001236L * T);
    // 102 deg 56' 14.453" + 6190.339" T + 1.655" T^2 + 0.0014" T^3
    P = 102.93734805555555556L + T * (6190.339L + T * (1.655L + 0.0014L * T)) / 3600;
}

void HIACCURACY(long double T, long double& A, long double& B, long double& C, long double& D, long double& E,
                long double& H)
{
    A = (153.23L + 22518.7541L * T) * RAD;
    B = (216.57L + 45037.5082L * T) * RAD;
    C = (312.69L + 32964.3577L * T) * RAD;
    D = (350.74L + T * (445267.1142L - 0.00144L * T)) * RAD;
    E = (231.19L + 20.2L * T) * RAD;
    H = (353.4L + 65928.7155L * T) * RAD;
}

long double SUNANOMALY(long double T)
{
    // Newcomb's mean anomaly referred to 1900.
    const long double M = 358.47583L + T * (35999.04975L - T * (0.00015L + 0.0000033L * T));
    return reduce(M);
}

long double SUNLONG(long double T)
{
    // The mean longitude is held in double precision, as the calculator always has.
    double L = static_cast<double>(279.69668L + T * (36000.76892L + 0.0003025L * T));
    long double A, B, C, D, E, H;
    HIACCURACY(T, A, B, C, D, E, H);
    L = static_cast<double>(L + 0.00134L * std::cos(A) + 0.00154L * std::cos(B) + 0.002L * std::cos(C));
    L = static_cast<double>(L + 0.00179L * std::sin(D) + 0.00178L * std::sin(E));
    return reduce(L);
}

long double SUNTRUELONG(long double T)
{
    const long double L = SUNLONG(T);
    const long double M = SUNANOMALY(T) * RAD;
    // Equation of the centre, degrees.
    const long double C = (1.91946L - T * (0.004789L + 0.000014L * T)) * std::sin(M) +
                          (0.020094L - 0.0001L * T) * std::sin(2 * M) + 0.000293L * std::sin(3 * M);
    return reduce(L + C);
}

void SOLAREPHIM(long double JD, long double& L, long double& LP, long double& A)
{
    const long double T = (JD - 2451545) / 36525;
    constexpr long double R = 1296000;  // seconds of arc in a full turn
    L = (1009677.85L + T * (100 * R + 2771.27L + 1.089L * T)) / 3600;
    L = reduce(turnsAbove0(L));
    LP = (1018578.046L + T * (6190.046L + T * (1.666L + 0.012L * T))) / 3600;
    LP = reduce(LP);
    A = (1287099.804L + T * (99 * R + 1292581.224L - T * (0.577L + 0.012L * T))) / 3600;
    A = reduce(turnsAbove0(A));
}

long double HELIOJD(long double JD, long double T, long double ELAT, long double ELONG)
{
    // 499.0 s: light time for one astronomical unit, days.
    constexpr long double LIGHTDAYS_PER_AU = 0.0057757L;
    long double A = 0, E = 0, P = 0;
    EARTHORBIT(JD, A, E, P);
    const long double L = SUNTRUELONG(T) * RAD;  // radians
    const long double B = std::sqrt((1 - E * E) * A * A);
    const long double F = L - P * RAD;
    const long double X = A * std::cos(F);
    const long double Y = B * std::sin(F);
    const long double R = std::sqrt(X * X + Y * Y);  // Sun-Earth distance, AU
    const long double delta = LIGHTDAYS_PER_AU * R * std::cos(ELAT * RAD) * std::cos(ELONG * RAD - L);  // days
    return JD - delta;
}

void SUNRISEANDSET(std::uint16_t YEAR, std::uint16_t MONTH, std::uint16_t DAY, long double& SUNRISE,
                   long double& SUNSET, const long double& ZTC)
{
    // The year is read as the signed 16-bit year the other routines see, so a
    // year before 1 AD gives its own obliquity, not that of year 65535 + year.
    const std::int16_t year = static_cast<std::int16_t>(YEAR);
    const std::int16_t month = static_cast<std::int16_t>(MONTH);
    const std::int32_t J = JULDAY(MONTH, DAY, year);
    const long double eps = ECLIPTICOBL(J);
    const long double sinPhi = std::sin(LAT * RAD);
    const long double cosPhi = cosLatitude(LAT);
    // 90 deg 35' in radians: the Sun's centre 35' below the horizon (refraction at the horizon).
    const long double z0 = 1.580977414L;

    // Right ascension (hours) and semi-diurnal arc H0 (hours) at day fraction f.
    auto position = [&](long double f, long double& alpha, long double& H0) {
        const long double TJ = JULCENT(year, month, DAY + f);
        const long double lambda = SUNTRUELONG(TJ);
        long double delta = 0;
        ECLTOEQ(0, lambda, eps, alpha, delta);
        // At a pole of the Earth the quotient is unbounded: the ARCCOS pause of a
        // polar day or night.
        const long double cosH0 = quotient(std::cos(z0) - sinPhi * std::sin(delta * RAD), cosPhi * cosLatitude(delta));
        H0 = (12 / PI) * ARCCOS(cosH0);
    };

    long double alpha = 0, H0 = 0, U = 0;
    position(0.25L, alpha, H0);
    long double lst = alpha - H0;
    if (lst < 0)
        lst = lst + 24;
    U = STTOUT(YEAR, MONTH, DAY, lst);
    position(U / 24, alpha, H0);
    lst = alpha - H0;
    if (lst < 0)
        lst = lst + 24;
    SUNRISE = STTOUT(YEAR, MONTH, DAY, lst);

    position(0.75L, alpha, H0);
    U = STTOUT(YEAR, MONTH, DAY, alpha + H0);
    position(U / 24, alpha, H0);
    SUNSET = STTOUT(YEAR, MONTH, DAY, alpha + H0);

    TO_ZT(YEAR, MONTH, DAY, SUNRISE, ZTC);
    TO_ZT(YEAR, MONTH, DAY, SUNSET, ZTC);
}

}  // namespace astrolib
