#pragma once

#include "zorv/sites/site_config.h"

namespace zorv {

// Build E, the older build: 20.091666667 E, 49.583333 N; no site label;
// checks at run time that values fit the types they are stored in.
constexpr SITECONFIG SITE_E{
    "",
    20.091666667,
    0.8653924208,
    15.0,
    "      HOURS UT ->  15    16    17    18    19    20    21    22    23     0     1     2     3     4     5     6     <- UT",
    true,
};

}  // namespace zorv
