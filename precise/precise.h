// The precise astronomy library on ERFA: time scales, light time, the
// topocentric sky, local zones. Every routine is a pure function of its
// arguments (the leap-second table, read once, aside).
//
// Additions to the interface agreed with minima, all compatible with it:
// splitJd, calendarUtc, warnIfPastLeapExpiry, observerPosition and
// lightTime_s (for loops over many stars at one instant), SkyAt's
// refraction argument on the Sun and the Moon (defaulting to none),
// SkyAt::astrom, utcFromLocal.
#pragma once

#include "precise/light_time.h"
#include "precise/positions.h"
#include "precise/site.h"
#include "precise/time_scales.h"
#include "precise/zone.h"
