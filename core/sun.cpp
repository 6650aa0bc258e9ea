#include "core/sun.h"

#include "core/angles.h"
#include "core/calendar.h"

#include <cmath>

namespace core {

namespace {

// GSIDTIME's terms: R = R0 + R1 T + R2 T^2 hours, T in Julian centuries
// from JD 2415020.0 (1900 January 0.5).
constexpr double SIDEREAL_EPOCH_JD = 2415020.0;
constexpr double DAYS_PER_CENTURY = 36525;
constexpr double R0_HOURS = 6.6460656;
constexpr double R1_HOURS = 2400.051262;
constexpr double R2_HOURS = 0.00002581;
// Sidereal hours gained per day on the mean Sun (24 * 0.00273791 less rounding).
constexpr double SIDEREAL_GAIN_PER_DAY = 0.0657098;
// Sidereal hours per hour of Universal Time.
constexpr double SIDEREAL_RATE = 1.002738;

// The Sun's longitude model: 186 days from the vernal equinox (taken as
// 21 March) to the autumnal one, and 179 (180 in a leap year) back.
constexpr double SPRING_SUMMER_DAYS = 186;
constexpr double AUTUMN_WINTER_DAYS = 179;

// Days from 21 March to the day before the first of each month, indexed by
// month 1..12; March is handled apart (it straddles the equinox).
constexpr int DAYS_SINCE_EQUINOX[13] = {0, 285, 316, 0, 10, 40, 71, 101, 132, 163, 193, 224, 254};

}  // namespace

double GSIDTIME(double day, int month, int year, double ut_hours)
{
    const double j0 = JULIANDATE(0, 1, year);
    const double s = j0 - SIDEREAL_EPOCH_JD;
    const double t = s / DAYS_PER_CENTURY;
    const double r = R0_HOURS + R1_HOURS * t + R2_HOURS * t * t;
    const double u = r - 24 * (year - 1900);
    const double b = 24 - u;
    const double d = JULIANDATE(day, month, year) - j0;
    const double t0 = SIDEREAL_GAIN_PER_DAY * d - b;
    const double g = t0 + SIDEREAL_RATE * ut_hours;
    return WRAPONCE(g, 24);
}

double APPROXSUNLONG(double day, int month, int year)
{
    const bool l1 = ISLEAPYEAR(year);
    const bool l2 = ISLEAPYEAR(year + 1);

    double k;
    if (month == 3)
        k = day >= 21 ? -21 : (l1 ? 345 : 344);
    else if (month >= 1 && month <= 12)
        k = DAYS_SINCE_EQUINOX[month];
    else
        k = 0;  // no such month; the callers pass 1..12
    const double d = day + k;

    double longitude;
    if (d <= SPRING_SUMMER_DAYS) {
        longitude = 180 * d / SPRING_SUMMER_DAYS;
    } else {
        // The February that closes this half of the year: next year's for
        // September to December, this year's for January to March.
        const bool leap = month >= 9 ? l2 : l1;
        if (!leap)
            longitude = 180 + 180 * (d - SPRING_SUMMER_DAYS) / AUTUMN_WINTER_DAYS;
        else
            longitude = 180 + (d - SPRING_SUMMER_DAYS);
    }
    if (longitude < 0)
        longitude += 360;
    if (longitude >= 360)
        longitude -= 360;
    return longitude;
}

double LOCALSIDEREALANGLE(double gst_hours, const SITE& site)
{
    return WRAPONCE(gst_hours * 15 + site.longitude_deg, 360);
}

double SUNZENITHDISTFROM(double sunLongitude_deg, double gst_hours, const SITE& site)
{
    const double lambda = sunLongitude_deg * DEG_TO_RAD;
    const double sinLambda = std::sin(lambda);
    const double cosLambda = std::cos(lambda);
    const double sd = sinLambda * std::sin(OBLIQUITY_RAD);
    const double cd = std::sqrt(1 - sd * sd);

    double a;
    if (cosLambda != 0) {
        a = std::atan(sinLambda / cosLambda * std::cos(OBLIQUITY_RAD)) / DEG_TO_RAD;
        if (sinLambda > 0 && cosLambda < 0)
            a += 180;
        else if (sinLambda < 0 && cosLambda < 0)
            a += 180;
        else if (sinLambda < 0 && cosLambda > 0)
            a += 360;
    } else {
        a = sinLambda > 0 ? 90 : 270;
    }

    const double l = LOCALSIDEREALANGLE(gst_hours, site);
    double h = l - a;
    if (h < 0)
        h += 360;
    h *= DEG_TO_RAD;

    const double cosZ = std::sin(site.latitude_rad) * sd + std::cos(site.latitude_rad) * cd * std::cos(h);
    return ACOSINE(cosZ) / DEG_TO_RAD;
}

double SUNZENITHDIST(double day, int month, int year, double ut_hours, const SITE& site)
{
    return SUNZENITHDISTFROM(APPROXSUNLONG(day, month, year), GSIDTIME(day, month, year, ut_hours), site);
}

SKY TWILIGHTCLASS(double z)
{
    if (z < 90)
        return SKY::DAY;
    if (z < 96)
        return SKY::CIVIL;
    if (z < 102)
        return SKY::NAUTICAL;
    if (z < 108)
        return SKY::ASTRONOMICAL;
    return SKY::NIGHT;
}

}  // namespace core
