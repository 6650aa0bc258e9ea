// Run-time range checks of the older build: a value stored into a variable
// of a limited type must lie within it, else the run stops with a range
// error. The other builds pass rangeChecks = false and take the sound
// fallback each caller documents.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace zorv {

// Thrown by a failed check; the planner reports it and ends with status 1.
struct RangeError : std::runtime_error {
    explicit RangeError(const std::string& what) : std::runtime_error("range error: " + what) {}
};

constexpr double INT16_MIN_VALUE = -32768;
constexpr double INT16_MAX_VALUE = 32767;

// Throws RangeError naming the value when enabled and value is outside [low, high].
inline void CHECKRANGE(bool enabled, double value, double low, double high, const std::string& what)
{
    if (enabled && !(value >= low && value <= high)) {
        // Whole values below 1e15 in full, larger ones with an exponent (a
        // fixed form of 1e300 would be cut to a misleading prefix).
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value);
        throw RangeError(what + " " + text + " is outside " + std::to_string(static_cast<long>(low)) + ".." +
                         std::to_string(static_cast<long>(high)));
    }
}

}  // namespace zorv
