// The calculator's menus behind the menu bar: Config (site, zone time,
// real-time mode), Date, Time, Coord (the star's position in any system) and
// Other (precession, phase from an ephemeris, sunrise and sunset); with the
// menu frame and the input window they share.
#pragma once

#include "kelvaris/astro.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaris {

// The five menus of the menu bar; each returns when the user leaves it and
// leaves the main screen up to date.
void CONFIG(CALCSTATE& s);
void DATE(CALCSTATE& s);
void TIME(CALCSTATE& s);
void COORD(CALCSTATE& s);
void OTHER(CALCSTATE& s);

}  // namespace kelvaris
