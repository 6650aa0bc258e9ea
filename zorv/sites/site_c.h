#pragma once

#include "zorv/sites/site_config.h"

namespace zorv {

// Build C: 37.545 E, 55.468333 N. The first step falls on a half hour.
constexpr SITECONFIG SITE_C{
    "VARNEL 22-MAY-2002",
    37.545,
    0.9681050467,
    13.5,
    "      HOURS UT ->     14    15    16    17    18    19    20    21    22    23     0     1     2     3     4     5  <- UT",
    false,
};

}  // namespace zorv
