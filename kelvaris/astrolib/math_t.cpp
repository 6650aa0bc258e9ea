#include "kelvaris/astrolib/math_t.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

namespace astrolib {

namespace {

// pi rounded to the working (80-bit extended) precision.
constexpr long double PI = 3.14159265358979323846264338327950288L;

// Without a hook the message goes to standard error and the user ends it with
// Enter on standard input; at end of input the wait ends at once.
void defaultNotice(const std::string& message)
{
    std::cerr << message << '\n' << std::flush;
    std::string line;
    std::getline(std::cin, line);
}

NoticeHook& currentHook()
{
    static NoticeHook hook;
    return hook;
}

}  // namespace

NoticeHook SETNOTICEHOOK(NoticeHook hook)
{
    return std::exchange(currentHook(), std::move(hook));
}

void NOTICE(const std::string& message)
{
    if (currentHook()) {
        currentHook()(message);
    } else {
        defaultNotice(message);
    }
}

long double ARCSIN(long double X)
{
    if (X == 1.0L)
        return PI / 2;
    if (X == -1.0L)
        return -PI / 2;
    if (std::fabs(X) < 1.0L)
        return std::atan(X / std::sqrt(1.0L - X * X));
    NOTICE("pause in routine ARCSIN: invalid argument");
    // The callers go on with the result: the nearest limit keeps it finite.
    return X > 0 ? PI / 2 : -PI / 2;
}

long double ARCCOS(long double X)
{
    if (X == 0.0L)
        return PI / 2;
    if (std::fabs(X) <= 1.0L) {
        const long double F = std::atan(std::sqrt(1.0L - X * X) / std::fabs(X));
        return X < 0 ? PI - F : F;
    }
    NOTICE("pause in routine ARCCOS: invalid argument");
    return X > 0 ? 0.0L : PI;
}

}  // namespace astrolib
