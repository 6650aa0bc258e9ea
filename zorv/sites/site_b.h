#pragma once

#include "zorv/sites/site_config.h"

namespace zorv {

// Build B: 79.422222 W, 43.862778 N. The first step falls on a half hour.
constexpr SITECONFIG SITE_B{
    "KVL 03-MAR-2000",
    -79.422222,
    0.7655498952,
    21.5,
    "      HOURS UT ->     22    23     0     1     2     3     4     5     6     7     8     9    10    11    12    13  <- UT",
    false,
};

}  // namespace zorv
