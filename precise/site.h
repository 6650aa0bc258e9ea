// An observing site as the precise routines take it.
#pragma once

namespace precise {

struct Site {
    double latitude_deg;   // geodetic (WGS84), degrees, north positive
    double longitude_deg;  // degrees, east positive
    double elevation_m;    // height above the WGS84 ellipsoid, metres
};

}  // namespace precise
