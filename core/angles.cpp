#include "core/angles.h"

#include <cmath>

namespace core {

double DMSTODEC(int units, int minutes, double seconds)
{
    // A value between -1 and 0 cannot carry its sign on a units field of 0,
    // so catalogues write it on the minutes: "0 -17 57.0" is -0 17' 57".
    // The seconds then belong to the same negative value; added with their
    // own sign they would give -0 16' 03", four minutes of arc off.
    if (units == 0 && minutes < 0)
        return minutes / 60.0 - std::abs(seconds) / 3600.0;
    const bool negative = units < 0;
    const double v = std::abs(static_cast<double>(units)) + minutes / 60.0 + seconds / 3600.0;
    return negative ? -v : v;
}

double ACOSINE(double x)
{
    if (x >= 1)
        return 0;
    if (x <= -1)
        return PI;
    return HALF_PI - std::atan(x / std::sqrt(1 - x * x));
}

}  // namespace core
