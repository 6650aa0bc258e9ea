// The precise astronomy library on ERFA: time scales, light time, the
// topocentric sky, local zones. Every routine is a pure function of its
// arguments (the leap-second table, read once, aside).
//
// Additions to the interface agreed with minima, all compatible with it:
// SYSTEM_LEAP_SECONDS, splitJd, calendarUtc (CalendarTime),
// warnIfPastLeapExpiry, observerPosition (ObserverPosition) and lightTime_s
// (for loops over many stars at one instant), SkyAt's refraction argument
// on the Sun and the Moon (defaulting to none), SkyAt::site and
// SkyAt::astrom, SkyAt::star and starAltitude_deg on an ICRS unit vector,
// bennettRefractionOfApparent_deg (the true altitude of an apparent one in
// one call), utcFromLocal. No agreed signature changed.
#pragma once

#include "precise/light_time.h"
#include "precise/positions.h"
#include "precise/site.h"
#include "precise/time_scales.h"
#include "precise/zone.h"
