#pragma once

#include "zorv/sites/site_config.h"

namespace zorv {

// Build D: 20.823194 E, 32.379444 S; no site label.
constexpr SITECONFIG SITE_D{
    "",
    20.823194,
    -0.5651279078,
    15.0,
    "      HOURS UT ->  15    16    17    18    19    20    21    22    23     0     1     2     3     4     5     6     <- UT",
    false,
};

}  // namespace zorv
