// What a planner build knows about its observing site. Every build carries
// one of these as constants; the running program reads no site settings.
#pragma once

#include "core/site.h"

#include <string_view>

namespace zorv {

// Number of quarter-hour steps of a night and their spacing.
constexpr int NIGHT_STEPS = 63;
constexpr double STEP_HOURS = 0.25;
// Characters of the hour axis line of the report.
constexpr std::size_t HOUR_AXIS_LENGTH = 121;

struct SITECONFIG {
    std::string_view label;   // banner text after "This is the ZORV program !  "; empty = none
    double longitude_deg;     // degrees, positive to the east
    double latitude_rad;      // radians
    double firstUT_hours;     // UT of the first of the 63 steps; the night covers 15.5 h from it
    std::string_view hourAxis;  // line 4 of every night section, 121 characters
    bool rangeChecks;         // the older build: stop with a range error on out-of-range values

    constexpr core::SITE site() const { return {longitude_deg, latitude_rad}; }
};

}  // namespace zorv
