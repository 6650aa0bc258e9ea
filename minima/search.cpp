#include "minima/search.h"

#include "core/eclipse.h"
#include "core/units.h"

#include <erfa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

namespace minima {

namespace {

using core::RAD_PER_DEG;
constexpr double TWO_PI = 2.0 * std::numbers::pi;
// Altitude a star gains at most between the catalogue's and the apparent place
// (precession to the date, aberration) plus refraction: a star whose highest
// altitude misses the limit by more is never seen, degrees.
constexpr double DROP_MARGIN_DEG = 1.0;
// Shorter periods are not eclipsing binaries and would flood the search, days.
constexpr double SHORTEST_PERIOD_DAYS = 1e-4;
// An epoch so many cycles away leaves the cycles of the run unresolved in a
// double (a millionth of a period at worst here); such a star is dropped.
constexpr double MOST_CYCLES = 1e10;
constexpr double J2000_JD = 2451545.0;
// How far outside the night a minimum on the catalogue's time scale can lie
// and still arrive within it: light time (under 0.006 d) and TDB - UTC (under 0.001 d).
constexpr double CANDIDATE_MARGIN_DAYS = 0.02;
// More minima of one kind in one night than a period of SHORTEST_PERIOD_DAYS gives.
constexpr double MAX_CANDIDATES_PER_NIGHT = 2.0 / SHORTEST_PERIOD_DAYS;
// The observable part of an eclipse is sampled this often at least, then
// each change is pinned down by bisection, days.
constexpr double SAMPLE_STEP_DAYS = 5.0 / 1440.0;
constexpr int MAX_SAMPLES = 400;
constexpr int BISECTIONS = 14;   // 5 min / 2^14: well under a second

// The rotation from a catalogue's mean equinox to J2000 (the library's
// precession and frame bias), as the images of the three axes; it is the
// same for every star of an equinox, so one thread keeps the last one.
struct EQUINOXROTATION {
    double equinox_year = std::numeric_limits<double>::quiet_NaN();
    double columns[3][3] = {};  // the images of x, y and z

    void prepare(double year)
    {
        if (year == equinox_year)
            return;
        const double axes[3][2] = {{0, 0}, {6, 0}, {0, 90}};  // hours, degrees
        for (int a = 0; a < 3; ++a) {
            double ra = 0, dec = 0;
            precise::catalogueToJ2000(axes[a][0], axes[a][1], year, ra, dec);
            const Vector3 v = direction(ra, dec);
            std::copy(v.begin(), v.end(), columns[a]);
        }
        equinox_year = year;
    }
};

// A star's J2000 direction (unit vector) from its catalogue place.
Vector3 toJ2000(double ra_hours, double dec_deg, double equinox_year)
{
    thread_local EQUINOXROTATION rotation;
    rotation.prepare(equinox_year);
    const Vector3 v = direction(ra_hours * 15 * RAD_PER_DEG, dec_deg * RAD_PER_DEG);
    Vector3 w{};
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k)
            w[k] += rotation.columns[a][k] * v[a];
    return w;
}

}  // namespace

bool makeTarget(const files::StarRecord& star, std::uint64_t order, double latitude_deg, const LIMITS& limits,
                TARGET& target, DropReason* why)
{
    auto drop = [&](DropReason reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!star.hasElements || !(star.period_days >= SHORTEST_PERIOD_DAYS) || !std::isfinite(star.period_days))
        return drop(DropReason::noPeriod);
    if (!(std::fabs(star.epoch_jd - J2000_JD) / star.period_days < MOST_CYCLES))
        return drop(DropReason::epochTooFar);
    const Vector3 s = toJ2000(star.ra_hours, star.dec_deg, star.equinox_year);
    const double dec = std::asin(std::clamp(s[2], -1.0, 1.0));
    if (std::fabs(dec / RAD_PER_DEG - latitude_deg) > 90.0 - limits.minAltitude_deg + DROP_MARGIN_DEG)
        return drop(DropReason::neverHighEnough);
    if (why)
        *why = DropReason::none;
    double ra = std::atan2(s[1], s[0]);
    if (ra < 0)
        ra += TWO_PI;
    const core::ECLIPSEWINDOW w =
        core::ECLIPSEWINDOWS(star.period_days, star.eclipse_days, star.totality_days, star.secondaryPhase);
    target.name = star.name;
    target.order = order;
    target.ra_rad = ra;
    target.dec_rad = dec;
    target.s = s;
    target.epoch_jd = star.epoch_jd;
    target.scale = star.scale;
    target.period_days = star.period_days;
    target.halfEclipse_days = w.halfEclipse_phase * star.period_days;
    target.secondaryPhase = w.secondaryPhase;
    target.hasSecondary = w.hasSecondary;
    target.epoch_error_days = star.epoch_error_days;
    target.period_error_days = star.period_error_days;
    target.epoch_period_covariance_days2 = star.epoch_period_covariance_days2;
    target.depth_mag = star.depth_mag;
    target.magnitude = star.magnitude;
    target.priority = star.priority;
    target.starKind = star.kind;
    return true;
}

namespace {

// The star's ICRS unit vector as the library forms it.
std::array<double, 3> icrsOf(const TARGET& target)
{
    std::array<double, 3> icrs{};
    eraS2c(target.ra_rad, target.dec_rad, icrs.data());
    return icrs;
}

}  // namespace

TRACK::TRACK(const SkyTable& sky, const TARGET& target, double nearUtc_jd)
    : TRACK(sky, icrsOf(target).data(), nearUtc_jd)
{
}

TRACK::TRACK(const SkyTable& sky, const double icrs[3], double nearUtc_jd)
{
    const precise::SkyAt& at = sky.skyNear(nearUtc_jd);
    const precise::Horizontal h = at.star(icrs, precise::Refraction::none);
    sinLat_ = sky.sinLatitude();
    cosLat_ = sky.cosLatitude();
    // The apparent declination from the unrefracted altitude and azimuth.
    const double alt = h.altitude_deg * RAD_PER_DEG, az = h.azimuth_deg * RAD_PER_DEG;
    sinDec_ = std::clamp(sinLat_ * std::sin(alt) + cosLat_ * std::cos(alt) * std::cos(az), -1.0, 1.0);
    cosDec_ = std::sqrt(1.0 - sinDec_ * sinDec_);
    t0_jd_ = at.utc().value();
    hourAngle0_rad_ = h.hourAngle_hours * 15.0 * RAD_PER_DEG;
}

TRACK::POSITION TRACK::at(double utc_jd) const
{
    const double H = hourAngle0_rad_ + ROTATION_RAD_PER_DAY * (utc_jd - t0_jd_);
    const double cosH = std::cos(H), sinH = std::sin(H);
    const double sinAlt = std::clamp(sinLat_ * sinDec_ + cosLat_ * cosDec_ * cosH, -1.0, 1.0);
    const double trueAltitude_deg = std::asin(sinAlt) / RAD_PER_DEG;
    double az = std::atan2(-cosDec_ * sinH, cosLat_ * sinDec_ - sinLat_ * cosDec_ * cosH) / RAD_PER_DEG;
    if (az < 0)
        az += 360.0;
    return {trueAltitude_deg + precise::bennettRefraction_deg(trueAltitude_deg), az};
}

double TRACK::altitude_deg(double utc_jd) const
{
    const double H = hourAngle0_rad_ + ROTATION_RAD_PER_DAY * (utc_jd - t0_jd_);
    const double sinAlt = std::clamp(sinLat_ * sinDec_ + cosLat_ * cosDec_ * std::cos(H), -1.0, 1.0);
    const double trueAltitude_deg = std::asin(sinAlt) / RAD_PER_DEG;
    return trueAltitude_deg + precise::bennettRefraction_deg(trueAltitude_deg);
}

double TRACK::nextTransit_jd(double utc_jd) const
{
    const double turns = std::ceil((hourAngle0_rad_ + ROTATION_RAD_PER_DAY * (utc_jd - t0_jd_)) / TWO_PI);
    return t0_jd_ + (turns * TWO_PI - hourAngle0_rad_) / ROTATION_RAD_PER_DAY;
}

bool TRACK::withinHourAngles(double utc_jd, const HOURANGLELIMITS& reach) const
{
    const double H = std::remainder(hourAngle0_rad_ + ROTATION_RAD_PER_DAY * (utc_jd - t0_jd_), TWO_PI);
    const double H_hours = H * 12 / std::numbers::pi;
    return H_hours >= -reach.east_hours && H_hours <= reach.west_hours;
}

bool TRACK::above(double utc_jd, double sinTrueAltitude) const
{
    const double H = hourAngle0_rad_ + ROTATION_RAD_PER_DAY * (utc_jd - t0_jd_);
    return sinLat_ * sinDec_ + cosLat_ * cosDec_ * std::cos(H) >= sinTrueAltitude;
}

bool TRACK::mayBeAboveWithin(double utc_jd, double reach_days, double sinTrueAltitude) const
{
    // The sine of the altitude, A + B cos H, changes by at most B per radian
    // of hour angle; 1e-9 more covers the rounding of above's own sum.
    const double H = hourAngle0_rad_ + ROTATION_RAD_PER_DAY * (utc_jd - t0_jd_);
    const double B = cosLat_ * cosDec_;
    return sinLat_ * sinDec_ + B * std::cos(H) + B * ROTATION_RAD_PER_DAY * reach_days + 1e-9 >= sinTrueAltitude;
}

double TRACK::halfTimeAbove_days(double sinTrueAltitude) const
{
    const double siderealDay = TWO_PI / ROTATION_RAD_PER_DAY;
    const double scale = cosLat_ * cosDec_;
    const double fixedPart = sinLat_ * sinDec_;
    if (scale < 1e-12)  // at a pole, or the star at one: the altitude never changes
        return fixedPart >= sinTrueAltitude ? siderealDay : 0.0;
    const double c = (sinTrueAltitude - fixedPart) / scale;  // cos of the hour angle at the limit
    if (c <= -1)
        return siderealDay;
    if (c > 1)
        return 0;
    return std::acos(c) / ROTATION_RAD_PER_DAY;
}

namespace {

// The lowest true altitude (degrees) whose refracted altitude reaches the
// given one. The refracted altitude grows with the true one but jumps at -1
// degree, below which no refraction is added, so it is found by halving.
double trueAltitudeOf_deg(double apparentAltitude_deg)
{
    double below = -91, atOrAbove = 91;  // degrees
    for (int i = 0; i < 60; ++i) {
        const double h = 0.5 * (below + atOrAbove);
        (h + precise::bennettRefraction_deg(h) >= apparentAltitude_deg ? atOrAbove : below) = h;
    }
    return atOrAbove;
}

}  // namespace

CONDITIONS::CONDITIONS(const SkyTable& sky, const LIMITS& l) : limits(l)
{
    sinTrueMinAltitude = std::sin(trueAltitudeOf_deg(l.minAltitude_deg) * RAD_PER_DEG);
    const double first = sky.interpolatedFrom_jd(), last = sky.interpolatedTo_jd();
    darkCovered = {first, last};
    dark = sky.sunAtOrBelow(l.sunLimit_deg, first, last);
}

namespace {

// How near the end of a span of darkness darkAt asks the Sun itself: far
// more than the spans' ends are off (a step / 2^40, a nanosecond) and than
// any crossing a piece between turning points could hide, days.
constexpr double DARK_GUARD_DAYS = 1e-5;

}  // namespace

bool CONDITIONS::mayBeDarkWithin(double from_jd, double to_jd) const
{
    if (!(from_jd - DARK_GUARD_DAYS >= darkCovered.first && to_jd + DARK_GUARD_DAYS <= darkCovered.second))
        return true;  // darkAt asks the Sun there
    // The first span that ends at or after the start, widened by the guard.
    const auto next = std::lower_bound(dark.begin(), dark.end(), from_jd - DARK_GUARD_DAYS,
                                       [](const std::pair<double, double>& span, double t) { return span.second < t; });
    return next != dark.end() && next->first - DARK_GUARD_DAYS <= to_jd;
}

bool CONDITIONS::darkAt(const SkyTable& sky, double utc_jd) const
{
    constexpr double GUARD_DAYS = DARK_GUARD_DAYS;
    if (utc_jd >= darkCovered.first + GUARD_DAYS && utc_jd <= darkCovered.second - GUARD_DAYS) {
        // The first span that ends at or after the instant, and the one before it.
        const auto next = std::lower_bound(dark.begin(), dark.end(), utc_jd,
                                           [](const std::pair<double, double>& span, double t) { return span.second < t; });
        const bool inside = next != dark.end() && next->first <= utc_jd;
        double clearance = std::numeric_limits<double>::infinity();  // to the nearest end, days
        if (next != dark.end())
            clearance = inside ? std::min(utc_jd - next->first, next->second - utc_jd) : next->first - utc_jd;
        if (!inside && next != dark.begin())
            clearance = std::min(clearance, utc_jd - std::prev(next)->second);
        if (clearance > GUARD_DAYS)
            return inside;
    }
    return sky.sunAltitude_deg(utc_jd) <= limits.sunLimit_deg;
}

namespace {

// Whether the star can be observed at an instant under the limits.
struct OBSERVABILITY {
    const SkyTable& sky;
    const TRACK& track;
    const CONDITIONS& conditions;

    bool operator()(double utc_jd) const
    {
        // The star first: its altitude costs a cosine, the Sun's an interpolation.
        const LIMITS& limits = conditions.limits;
        if (limits.horizon.empty()) {
            if (!track.above(utc_jd, conditions.sinTrueMinAltitude))
                return false;
        } else {
            const TRACK::POSITION p = track.at(utc_jd);
            if (p.altitude_deg < limits.minAltitude_deg || p.altitude_deg < files::horizonAltitude_deg(limits.horizon, p.azimuth_deg))
                return false;
        }
        if (limits.hourAngles && !track.withinHourAngles(utc_jd, *limits.hourAngles))
            return false;
        return conditions.darkAt(sky, utc_jd);
    }
};

// The time (days) within start..end that is dark and has the star above the
// altitude limit, from the spans of darkness and the star's daily arcs above
// the limit; no sampling. Only for a flat horizon and within darkCovered.
double observableTime_days(const TRACK& track, const CONDITIONS& conditions,
                           const std::vector<std::pair<double, double>>& dark, double start_jd, double end_jd)
{
    const double halfUp = track.halfTimeAbove_days(conditions.sinTrueMinAltitude);
    if (halfUp <= 0)
        return 0;
    const double siderealDay = TWO_PI / ROTATION_RAD_PER_DAY;
    // The arc around each upper transit, cut to the mount's reach.
    double before = halfUp, after = halfUp;
    if (const auto& reach = conditions.limits.hourAngles) {
        const double daysPerHour = siderealDay / 24;
        before = std::min(before, reach->east_hours * daysPerHour);
        after = std::min(after, reach->west_hours * daysPerHour);
    }
    auto darkWithin = [&](double a, double b) {
        double total = 0;
        auto it = std::lower_bound(dark.begin(), dark.end(), a,
                                   [](const std::pair<double, double>& span, double t) { return span.second < t; });
        for (; it != dark.end() && it->first < b; ++it)
            total += std::max(0.0, std::min(b, it->second) - std::max(a, it->first));
        return total;
    };
    if (before + after >= siderealDay)
        return darkWithin(start_jd, end_jd);
    double total = 0;
    for (double transit = track.nextTransit_jd(start_jd - after); transit - before < end_jd; transit += siderealDay)
        total += darkWithin(std::max(start_jd, transit - before), std::min(end_jd, transit + after));
    return total;
}

// The time (days) within from..to for which up(t) holds, from `samples`
// even steps, each change pinned down by bisection; with stopEarly, -1 as
// soon as one instant fails.
template <class Up>
double sampledTime_days(const Up& up, double from_jd, double to_jd, int samples, bool stopEarly)
{
    const double step = (to_jd - from_jd) / samples;
    bool before = up(from_jd);
    if (stopEarly && !before)
        return -1;
    double seen = 0;
    double a = from_jd;
    for (int i = 1; i <= samples; ++i) {
        const double b = i == samples ? to_jd : from_jd + i * step;
        const bool now = up(b);
        if (stopEarly && !now)
            return -1;
        if (now == before) {
            seen += now ? b - a : 0;
        } else {
            double lo = a, hi = b;
            for (int k = 0; k < BISECTIONS; ++k) {
                const double m = 0.5 * (lo + hi);
                (up(m) == before ? lo : hi) = m;
            }
            const double change = 0.5 * (lo + hi);
            seen += before ? change - a : b - change;
        }
        before = now;
        a = b;
    }
    return seen;
}

// The share of a long eclipse (longer than the samples would cover at
// their step) in darkness above the limits, worked out night by night: the
// dark spans from the Sun's daily place, and within them the star's daily
// arcs above the limit, or for a skyline the star sampled within each span.
// A fixed count of samples over months would fall at one time of night.
double longObservableFraction(const OBSERVABILITY& observable, double start_jd, double end_jd)
{
    const CONDITIONS& c = observable.conditions;
    const DAILYSUN sun(observable.sky.site(), start_jd - 1, end_jd + 1);
    const auto dark = spansAtOrBelowZero([&](double t) { return sun.altitude_deg(t) - c.limits.sunLimit_deg; },
                                         start_jd, end_jd, 10.0 / 1440.0, 1.0 / 1440.0);
    const double duration = end_jd - start_jd;
    if (c.limits.horizon.empty())
        return std::clamp(observableTime_days(observable.track, c, dark, start_jd, end_jd) / duration, 0.0, 1.0);
    auto starUp = [&](double t) {
        const TRACK::POSITION p = observable.track.at(t);
        return p.altitude_deg >= c.limits.minAltitude_deg &&
               p.altitude_deg >= files::horizonAltitude_deg(c.limits.horizon, p.azimuth_deg) &&
               (!c.limits.hourAngles || observable.track.withinHourAngles(t, *c.limits.hourAngles));
    };
    double seen = 0;
    for (const auto& [from, to] : dark)
        seen += sampledTime_days(starUp, from, to, std::max(2, static_cast<int>(std::ceil((to - from) / SAMPLE_STEP_DAYS))),
                                 false);
    return std::clamp(seen / duration, 0.0, 1.0);
}

// The share of start..end during which the star is observable; with
// stopEarly, 0 as soon as any unobservable instant is found.
double observableFraction(const OBSERVABILITY& observable, double start_jd, double end_jd, bool stopEarly)
{
    const double duration = end_jd - start_jd;
    if (!(duration > 0))
        return observable(start_jd) ? 1.0 : 0.0;
    const CONDITIONS& c = observable.conditions;
    if (c.limits.horizon.empty() && start_jd >= c.darkCovered.first && end_jd <= c.darkCovered.second) {
        const double seen = observableTime_days(observable.track, c, c.dark, start_jd, end_jd);
        return seen >= duration * (1 - 1e-9) ? 1.0 : std::clamp(seen / duration, 0.0, 1.0);
    }
    if (duration > MAX_SAMPLES * SAMPLE_STEP_DAYS && !stopEarly)
        return longObservableFraction(observable, start_jd, end_jd);
    const int samples = std::clamp(static_cast<int>(std::ceil(duration / SAMPLE_STEP_DAYS)), 2, MAX_SAMPLES);
    const double seen = sampledTime_days(observable, start_jd, end_jd, samples, stopEarly);
    return seen < 0 ? 0.0 : std::clamp(seen / duration, 0.0, 1.0);
}

}  // namespace

double minimumSigma_days(double epochError_days, double periodError_days, double covariance_days2, double cycles)
{
    const double variance = epochError_days * epochError_days + cycles * cycles * periodError_days * periodError_days +
                            2 * cycles * covariance_days2;
    return std::sqrt(std::max(variance, 0.0));
}

bool passesStarFilters(const TARGET& target, const SETTINGS& settings)
{
    if (settings.kind == KindFilter::transit && target.starKind != files::StarKind::transit)
        return false;
    if (settings.maxMagnitude && target.magnitude && *target.magnitude > *settings.maxMagnitude)
        return false;
    if (settings.minDepth_mag && target.depth_mag && *target.depth_mag < *settings.minDepth_mag)
        return false;
    return true;
}

bool passesFilters(const EVENT& e, const SETTINGS& settings)
{
    if (settings.maxAirmass && !(e.airmassMin && *e.airmassMin <= *settings.maxAirmass))
        return false;
    if (settings.minMoonSep_deg && e.moonSep_deg < *settings.minMoonSep_deg)
        return false;
    return true;
}

namespace {

// A name as --name compares it: characters (UTF-8 sequences decoded, a
// stray byte kept as itself), blanks dropped, ASCII letters in lower case.
std::u32string comparable(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
        if (i + length > text.size())
            length = 1;
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (code == ' ' || code == '\t')
            continue;
        out += code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
    }
    return out;
}

}  // namespace

bool nameMatches(std::string_view name, std::string_view pattern)
{
    // Glob matching with one remembered star: on a mismatch the last star
    // takes one more character, which finds a match whenever one exists.
    const std::u32string n = comparable(name), p = comparable(pattern);
    std::size_t i = 0, j = 0, star = std::u32string::npos, resume = 0;
    while (i < n.size()) {
        if (j < p.size() && (p[j] == U'?' || p[j] == n[i])) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == U'*') {
            star = j++;
            resume = i;
        } else if (star != std::u32string::npos) {
            j = star + 1;
            i = ++resume;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == U'*')
        ++j;
    return j == p.size();
}

void searchStar(const SkyTable& sky, const TARGET& target, const CONDITIONS& conditions, std::vector<EVENT>& out)
{
    const LIMITS& limits = conditions.limits;
    const double P = target.period_days;
    const double baseline = limits.baseline_days();
    struct BRANCH {
        Kind kind;
        double phase;
    };
    BRANCH branches[2];
    int count = 0;
    if (!passesStarFilters(target, limits))
        return;
    if (limits.kind != KindFilter::secondary)
        branches[count++] = {Kind::primary, 0.0};
    if ((limits.kind == KindFilter::secondary || limits.kind == KindFilter::both) && target.hasSecondary)
        branches[count++] = {Kind::secondary, target.secondaryPhase};
    const bool errorsGiven =
        target.epoch_error_days > 0 || target.period_error_days > 0 || target.epoch_period_covariance_days2 != 0;
    // Formed once for all the nights' apparent places and Moon distances.
    const std::array<double, 3> icrs = icrsOf(target);
    const double reach = sky.arrivalReach_days(target.scale);

    for (int n = 0; n < static_cast<int>(sky.nights().size()); ++n) {
        const double nightStart = sky.nightStart_jd(n), nightEnd = sky.nightEnd_jd(n);
        if (!(nightEnd > nightStart))
            continue;
        std::optional<TRACK> track;
        for (int b = 0; b < count; ++b) {
            const double zero = target.epoch_jd + branches[b].phase * P;
            const double first = std::ceil((nightStart - CANDIDATE_MARGIN_DAYS - zero) / P);
            const double last = std::floor((nightEnd + CANDIDATE_MARGIN_DAYS - zero) / P);
            // Counted in whole cycles, so that an epoch too far away to resolve
            // single cycles still gives a finite loop.
            const double cycles = last - first;
            if (!(cycles >= 0 && cycles <= MAX_CANDIDATES_PER_NIGHT))
                continue;
            for (long i = 0; i <= static_cast<long>(cycles); ++i) {
                const double minimum = zero + (first + static_cast<double>(i)) * P;  // on the catalogue's time scale
                // Its light arrives within `reach` of it: a minimum that cannot
                // arrive within the night, or cannot be seen anywhere within
                // that reach (the star far below the limit, the Sun far up),
                // is passed over before its light time is solved for.
                if (minimum + reach < nightStart || minimum - reach >= nightEnd)
                    continue;
                if (!track)
                    track.emplace(sky, icrs.data(), 0.5 * (nightStart + nightEnd));
                if (!limits.whole && (!track->mayBeAboveWithin(minimum, reach, conditions.sinTrueMinAltitude) ||
                                      !conditions.mayBeDarkWithin(minimum - reach, minimum + reach)))
                    continue;
                double lightTime = 0;
                const double minUtc = sky.arrivalUtc_jd(minimum, target.s, target.scale, lightTime);
                if (minUtc < nightStart || minUtc >= nightEnd)
                    continue;
                const OBSERVABILITY observable{sky, *track, conditions};
                if (!limits.whole && !observable(minUtc))
                    continue;
                const auto [startUtc, endUtc] = sky.arrivalsUtc_jd(minimum - target.halfEclipse_days,
                                                                   minimum + target.halfEclipse_days, target.s, target.scale);
                // The uncertainty of the minimum, and the window it opens on each side.
                std::optional<double> sigma;
                double window = 0;
                bool unpredictable = false;
                if (errorsGiven) {
                    sigma = minimumSigma_days(target.epoch_error_days, target.period_error_days,
                                              target.epoch_period_covariance_days2,
                                              first + static_cast<double>(i) + branches[b].phase);
                    // A window of half a period or more could hold any minimum: no span is
                    // widened by it, and the event is flagged.
                    unpredictable = std::max(limits.windowSigmas, 1.0) * *sigma >= 0.5 * P;
                    if (!unpredictable)
                        window = limits.windowSigmas * *sigma;
                }
                const double spanStart = startUtc - window - baseline, spanEnd = endUtc + window + baseline;
                if (limits.whole && spanEnd - spanStart > nightEnd - nightStart)
                    continue;  // longer than the night: never seen whole
                const double fraction = observableFraction(observable, startUtc, endUtc, limits.whole);
                if (limits.whole && fraction < 1.0)
                    continue;
                // The baseline's two sides, each as a span of its own.
                std::optional<double> baselineFraction;
                double spanFraction = fraction;
                if (baseline > 0 || window > 0) {
                    // The window on each side, then the baseline beyond it.
                    auto side = [&](double from, double to) {
                        return to > from ? observableFraction(observable, from, to, limits.whole) : 1.0;
                    };
                    const double windowBefore = side(startUtc - window, startUtc);
                    const double windowAfter = side(endUtc, endUtc + window);
                    const double before = side(spanStart, startUtc - window);
                    const double after = side(endUtc + window, spanEnd);
                    if (baseline > 0)
                        baselineFraction = 0.5 * (before + after);
                    spanFraction = (fraction * (endUtc - startUtc) + (windowBefore + windowAfter) * window +
                                    (before + after) * baseline) /
                                   (spanEnd - spanStart);
                    if (limits.whole && spanFraction < 1.0)
                        continue;
                }
                if (spanFraction < limits.minFraction)
                    continue;

                EVENT e;
                e.order = target.order;
                e.cycle = static_cast<long long>(first) + i;
                e.kind = branches[b].kind;
                e.night = n;
                e.minUtc_jd = minUtc;
                e.startUtc_jd = startUtc;
                e.endUtc_jd = endUtc;
                const TRACK::POSITION atMin = track->at(minUtc);
                e.altStart_deg = static_cast<float>(track->altitude_deg(startUtc));
                e.altMin_deg = static_cast<float>(atMin.altitude_deg);
                e.altEnd_deg = static_cast<float>(track->altitude_deg(endUtc));
                e.azMin_deg = atMin.azimuth_deg;
                if (atMin.altitude_deg > 0)
                    e.airmassMin = precise::airMass(atMin.altitude_deg);
                e.sunAltStart_deg = sky.sunAltitude_deg(startUtc);
                e.sunAltEnd_deg = sky.sunAltitude_deg(endUtc);
                e.moonSep_deg = static_cast<float>(sky.moonSeparation_deg(minUtc, icrs.data()));
                e.moonIllum = sky.moonIlluminatedFraction(minUtc);
                if (!passesFilters(e, limits))
                    continue;
                e.spanStartUtc_jd = spanStart;
                e.spanEndUtc_jd = spanEnd;
                if (sigma) {
                    e.sigma_s = static_cast<float>(*sigma * core::SECONDS_PER_DAY);
                    e.uncertain = *sigma > 1.0 / 24;
                }
                e.window_s = static_cast<float>(window * core::SECONDS_PER_DAY);
                e.unpredictable = unpredictable;
                const double transit = track->nextTransit_jd(spanStart);
                if (transit <= spanEnd) {
                    e.meridianUtc_jd = transit;
                    e.flip = limits.hourAngles.has_value();  // a German mount turns over during the span
                }
                e.observableFraction = static_cast<float>(spanFraction);
                if (limits.plan) {
                    // Only the night's part of a span can be planned in it.
                    e.planStartUtc_jd = std::max(spanStart, nightStart);
                    e.planEndUtc_jd = std::min(spanEnd, nightEnd);
                    const double inNight = e.planEndUtc_jd - e.planStartUtc_jd;
                    const bool whole = e.planStartUtc_jd == spanStart && e.planEndUtc_jd == spanEnd;
                    e.planObservable_days = static_cast<float>(
                        inNight * (whole ? spanFraction
                                         : observableFraction(observable, e.planStartUtc_jd, e.planEndUtc_jd, false)));
                }
                if (baselineFraction)
                    e.baselineFraction = static_cast<float>(*baselineFraction);
                e.lightTime_s = lightTime;
                out.push_back(std::move(e));
            }
        }
    }
}

bool observableAt(const SkyTable& sky, const TRACK& track, const CONDITIONS& conditions, double utc_jd)
{
    return OBSERVABILITY{sky, track, conditions}(utc_jd);
}

}  // namespace minima
