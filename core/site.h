// The observing site as the core routines take it.
#pragma once

namespace core {

struct SITE {
    double longitude_deg = 0;  // degrees, positive to the east
    double latitude_rad = 0;   // radians, positive to the north
};

}  // namespace core
