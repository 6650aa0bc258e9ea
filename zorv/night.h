// The minima search: one night of quarter-hour steps of Universal Time, and
// for each star its phase, eclipse state, zenith distance and the sky at
// every step.
#pragma once

#include "core/catalogue.h"
#include "core/eclipse.h"
#include "core/site.h"
#include "core/sun.h"
#include "zorv/sites/site_config.h"

#include <array>
#include <string>

namespace zorv {

// A civil date of the planner: Day may carry a fraction of a day.
struct DATE {
    double day = 1;
    int month = 1;
    int year = 2000;
    bool operator==(const DATE&) const = default;
};

// One day forward by the planner's rule (Day is a whole number in use):
// 29 February of a common year and 30 February become 1 March, 31 of a
// 30-day month becomes the first of the next, and a day past 31 of a 31-day
// month becomes the first of the next month (or of next year in December).
// With rangeChecks, a whole part of Day or a year outside 16 bits stops the
// run with a RangeError.
DATE NEXTDAY(DATE date, bool rangeChecks);

// What does not depend on the star: the instants of the night's steps with
// the Sun and the sky at each, computed once per night.
struct NIGHTGRID {
    struct STEP {
        DATE date;             // civil date of the step's UT
        double ut_hours;       // Universal Time
        double jd;             // Julian Date of the instant
        double sunZenith_deg;  // the Sun's zenith distance
        core::SKY sky;         // its twilight class
        double lst_deg;        // local sidereal angle
    };
    DATE evening;              // the night's evening date
    DATE morning;              // the date reached at the last step
    double targetEpoch;        // decimal year of the evening date: the epoch precession goes to
    std::array<STEP, NIGHT_STEPS> steps;
};

NIGHTGRID MAKENIGHT(const DATE& evening, const SITECONFIG& config);

// The listing mode of the report.
enum class LISTING { ONLY, ALL };

// Number of characters of a chart line between its label and its end label.
constexpr std::size_t CHART_LENGTH = 95;

// The result of one star's night.
struct STARNIGHT {
    bool minimumSeen = false;     // an observable eclipse mark at some mark step
    bool altitudeShown = false;   // a zenith distance written at some number step
    bool visibleAtNight = false;  // Sun down and the star within the limit at some number step
    std::string phaseChart;       // 95 characters when listed, else empty
    std::string zenithChart;      // 95 characters when listed, else empty

    bool listed(LISTING mode) const
    {
        return altitudeShown && visibleAtNight && (mode == LISTING::ALL || minimumSeen);
    }
};

// The eclipse windows of a star in phase units, from its corrected record.
core::ECLIPSEWINDOW ECLIPSEWINDOWS(const core::STARREC& star);

// The mark of a phase in [0, 1): '>' descending branch, '-' bottom, '+' the
// minimum itself, '<' ascending branch, ' ' outside all windows.
char WINDOWMARK(double phase, const core::ECLIPSEWINDOW& w);

using core::PHASEOF;

// Searches one star over one night and builds its two chart lines when it
// is listed in the given mode. The star must have a period above 0.
//   zenithLimit_deg  the observer's limit, 20..90
STARNIGHT SEARCHSTAR(const core::STARREC& star, const NIGHTGRID& night, double zenithLimit_deg,
                     const SITECONFIG& config, LISTING mode);

}  // namespace zorv
