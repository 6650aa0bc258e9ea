// The events of one star over the run's nights: candidate minima from the
// ephemeris, then positions only at the instants that matter.
#pragma once

#include "files/star_record.h"
#include "minima/event.h"
#include "minima/settings.h"
#include "minima/sky.h"

#include <string_view>
#include <vector>

namespace minima {

// The limits of the search: the run's settings and the site's skyline.
struct LIMITS : SETTINGS {
    std::vector<files::HorizonPoint> horizon;
};

// The limits as the search applies them, worked out once for a run: the
// spans of the grid with the Sun at or below the limit, and the true
// (unrefracted) altitude whose refracted value is the altitude limit.
struct CONDITIONS {
    CONDITIONS(const SkyTable& sky, const LIMITS& limits);
    // Whether the Sun is at or below the limit at an instant, as
    // sky.sunAltitude_deg says: from the spans of `dark` where the instant
    // lies well inside or outside one, from the Sun itself near their ends.
    bool darkAt(const SkyTable& sky, double utc_jd) const;
    // False only when darkAt is false at every instant within from..to.
    bool mayBeDarkWithin(double from_jd, double to_jd) const;
    LIMITS limits;
    std::vector<std::pair<double, double>> dark;  // JD(UTC) spans, sorted, within darkCovered
    std::pair<double, double> darkCovered;         // the span where `dark` is known
    double sinTrueMinAltitude = 0;
};

// A catalogue star made ready for the search.
struct TARGET {
    std::string name;
    std::uint64_t order = 0;
    double ra_rad = 0, dec_rad = 0;  // J2000
    Vector3 s{};                     // unit vector towards the star
    double epoch_jd = 0;             // primary minimum on the time scale `scale`
    EpochScale scale = EpochScale::hjdUtc;
    double period_days = 0;
    double halfEclipse_days = 0;
    double secondaryPhase = 0;
    bool hasSecondary = false;
    // From the catalogue as it gives them (0 or none when it does not).
    double epoch_error_days = 0, period_error_days = 0, epoch_period_covariance_days2 = 0;
    std::optional<double> depth_mag, magnitude;
    double priority = 1;
    files::StarKind starKind = files::StarKind::eclipsingBinary;
};

// Why a star is left out of the search.
enum class DropReason { none, noPeriod, epochTooFar, neverHighEnough };

// The star as the search takes it; false when it has no elements, can never
// be seen above the altitude limit at the site's latitude or has no usable
// period.
bool makeTarget(const files::StarRecord& star, std::uint64_t order, double latitude_deg, const LIMITS& limits,
                TARGET& target, DropReason* why = nullptr);

// The star's position at any instant of a night from one exact apparent
// place: the hour angle grows with the Earth's rotation and the apparent
// declination stays (its change over a few days is well under an arcsecond).
class TRACK {
public:
    TRACK(const SkyTable& sky, const TARGET& target, double nearUtc_jd);
    // The same from the star's ICRS unit vector of (ra_rad, dec_rad) as the
    // library forms it (eraS2c), for a search that keeps it over the nights.
    TRACK(const SkyTable& sky, const double icrs[3], double nearUtc_jd);
    struct POSITION {
        double altitude_deg;   // apparent, Bennett's refraction
        double azimuth_deg;    // from north through east
    };
    POSITION at(double utc_jd) const;
    // The apparent altitude alone, as at() gives it (degrees).
    double altitude_deg(double utc_jd) const;
    // The first upper meridian crossing at or after a time (JD UTC).
    double nextTransit_jd(double utc_jd) const;
    // Whether the hour angle is within a mount's reach.
    bool withinHourAngles(double utc_jd, const HOURANGLELIMITS& reach) const;
    // Whether the true altitude is at least the one of the given sine.
    bool above(double utc_jd, double sinTrueAltitude) const;
    // False only when above() is false at every instant within reach_days of utc_jd.
    bool mayBeAboveWithin(double utc_jd, double reach_days, double sinTrueAltitude) const;
    // Half the time per sidereal day the star spends at or above a true
    // altitude, days, centred on each upper transit: 0 when never, a whole
    // sidereal day or more when always.
    double halfTimeAbove_days(double sinTrueAltitude) const;

private:
    double t0_jd_;
    double hourAngle0_rad_;
    double sinDec_, cosDec_, sinLat_, cosLat_;
};

// Whether the star is observable at an instant: dark enough and high enough
// above the horizon profile, the rule the search applies.
bool observableAt(const SkyTable& sky, const TRACK& track, const CONDITIONS& conditions, double utc_jd);

// One sigma of a predicted minimum `cycles` periods from the epoch, days:
// sqrt(sT0^2 + E^2 sP^2 + 2 E cov(T0, P)), the errors of the elements carried
// to the cycle (E may be negative, before the epoch; a secondary's E holds
// its phase).
double minimumSigma_days(double epochError_days, double periodError_days, double covariance_days2, double cycles);

// Whether a star passes the filters of the settings on what the catalogue
// says of it (kind, magnitude, depth); a star without a magnitude or a
// depth is not judged on it.
bool passesStarFilters(const TARGET& target, const SETTINGS& settings);

// Whether an event passes the filters of the settings on its details (air
// mass, the Moon); the observable share is tested by the search itself.
bool passesFilters(const EVENT& event, const SETTINGS& settings);

// Whether a star's name matches a --name pattern: * any characters, ? one,
// case (of ASCII letters) and blanks ignored.
bool nameMatches(std::string_view name, std::string_view pattern);

// Appends the star's events in all the run's nights to out.
void searchStar(const SkyTable& sky, const TARGET& target, const CONDITIONS& conditions, std::vector<EVENT>& out);

}  // namespace minima
