#include "core/angles.h"

#include <cmath>

namespace core {

double DMSTODEC(int units, int minutes, double seconds)
{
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
