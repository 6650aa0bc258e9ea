#pragma once

#include "zorv/sites/site_config.h"

namespace zorv {

// Build A: 34.0166667 E, 44.535 N.
constexpr SITECONFIG SITE_A{
    "TORVEN NOLMAR 22-MAY-2002",
    34.0166667,
    0.7772823824,
    14.0,
    "      HOURS UT ->  14    15    16    17    18    19    20    21    22    23     0     1     2     3     4     5     <- UT",
    false,
};

}  // namespace zorv
