#include "minima/sky.h"
#include "core/units.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace minima {

namespace {

using core::SECONDS_PER_DAY;
using core::RAD_PER_DEG;

// The light time (seconds) of a star in direction s from the exact routine;
// out of line, as the tables serve all but the far ends of very long eclipses.
[[gnu::noinline]] double exactLightTime_s(const precise::Site& site, double utc_jd, const Vector3& s, EpochScale scale)
{
    const double ra = std::atan2(s[1], s[0]);
    const double dec = std::asin(std::clamp(s[2], -1.0, 1.0));
    const precise::JulianDate t{utc_jd, 0.0};
    return scale == EpochScale::hjdUtc ? precise::lightTimeHelio_s(site, ra, dec, t)
                                       : precise::lightTimeBary_s(site, ra, dec, t);
}

}  // namespace

Vector3 direction(double ra_rad, double dec_rad)
{
    return {std::cos(dec_rad) * std::cos(ra_rad), std::cos(dec_rad) * std::sin(ra_rad), std::sin(dec_rad)};
}

double localNoonUtc_jd(const std::string& zone, int year, int month, int day)
{
    const double noonAsUtc = precise::utcFromCalendar(year, month, day, 12, 0, 0.0).value();
    double utc = noonAsUtc;
    for (int i = 0; i < 3; ++i)  // the offset at the instant itself, across a change of summer time too
        utc = noonAsUtc - precise::utcOffset_s(zone, {utc, 0.0}) / SECONDS_PER_DAY;
    return utc;
}

SkyTable::SkyTable(const files::SiteSpec& site, int firstYear, int firstMonth, int firstDay, int nights, EpochScale epochs,
                   core::WorkerPool& pool)
    : site_{site.latitude_deg, site.longitude_deg, site.elevation_m},
      sinLat_(std::sin(site.latitude_deg * RAD_PER_DEG)),
      cosLat_(std::cos(site.latitude_deg * RAD_PER_DEG)),
      epochs_(epochs)
{
    const double firstNoon = localNoonUtc_jd(site.zone, firstYear, firstMonth, firstDay);
    const double span = nights + 2 * MARGIN_DAYS;
    first_jd_ = firstNoon - MARGIN_DAYS;
    const std::size_t count = static_cast<std::size_t>(std::ceil(span / SKY_STEP_DAYS)) + 1;
    sky_.resize(count);
    sinSunAltitude_.resize(count);
    moonIllum_.resize(count);
    // The observer's position, as light time per unit direction (a star in
    // direction s gets v . s seconds), from the same astrometry: ERFA's
    // context holds the observer's barycentric position and heliocentric
    // direction and distance (au).
    lightFirst_jd_ = first_jd_;
    // The Earth's place and axis, the costly part of each instant, on a
    // coarser grid of their own (computed first, on the pool's threads too).
    const double ttFrom = precise::ttFromUtc({gridTime(0), 0.0}).value();
    const double ttTo = precise::ttFromUtc({gridTime(count - 1), 0.0}).value();
    const std::vector<precise::JulianDate> nodes =
        precise::EarthTable::nodes(ttFrom, ttTo, precise::EarthTable::STEP_DAYS);
    std::vector<precise::EarthState> states(nodes.size());
    pool.forEach(nodes.size(), [&](std::size_t k) { states[k] = precise::earthState(nodes[k]); });
    const precise::EarthTable earth(nodes, std::move(states));
    helio_.assign(count, Vector3{});
    bary_.assign(count, Vector3{});
    lightFrom_jd_ = lightFirst_jd_ + LIGHT_STEP_DAYS;
    lightTo_jd_ = lightFirst_jd_ + static_cast<double>(count - 2) * LIGHT_STEP_DAYS;
    tdbOffset_.assign(count, 0.0);
    pool.forEach(count, [&](std::size_t i) {
        const precise::JulianDate t{gridTime(i), 0.0};
        sky_[i].emplace(site_, t, earth.at(precise::ttFromUtc(t)));
        // The sine of the altitude, a smooth function of time even where the
        // Sun passes near the zenith (the altitude itself has a sharp top there).
        sinSunAltitude_[i] = std::sin(sky_[i]->sunAltitude_deg() * RAD_PER_DEG);
        moonIllum_[i] = sky_[i]->moonIlluminatedFraction();
        const eraASTROM& astrom = sky_[i]->astrom();
        // Both scales, as a run may plan from catalogues of either.
        for (int a = 0; a < 3; ++a) {
            helio_[i][a] = astrom.eh[a] * astrom.em * ERFA_AULT;
            bary_[i][a] = astrom.eb[a] * ERFA_AULT;
        }
        // TT - UTC here, TDB - TT below.
        const precise::JulianDate tt = precise::ttFromUtc(t);
        tdbOffset_[i] = ((tt.jd1 - t.jd1) + (tt.jd2 - t.jd2)) * SECONDS_PER_DAY;
    });
    // TDB - TT, a series of a thousand terms at the geocentre, is smooth (its
    // largest term 1.7 ms over a year): computed daily and drawn linearly
    // between, it is right within a microsecond at a twenty-fourth of the cost.
    constexpr std::size_t TDB_EVERY = 24;
    auto tdbMinusTt_s = [&](std::size_t i) {
        const precise::JulianDate t{gridTime(i), 0.0};
        const precise::JulianDate tdb = precise::tdbFromUtc(t), tt = precise::ttFromUtc(t);
        return ((tdb.jd1 - tt.jd1) + (tdb.jd2 - tt.jd2)) * SECONDS_PER_DAY;
    };
    for (std::size_t from = 0; from + 1 < count; from += TDB_EVERY) {
        const std::size_t to = std::min(from + TDB_EVERY, count - 1);
        const double a = tdbMinusTt_s(from), b = tdbMinusTt_s(to);
        for (std::size_t i = from; i < to + (to == count - 1 ? 1 : 0); ++i)
            tdbOffset_[i] += a + (b - a) * static_cast<double>(i - from) / static_cast<double>(to - from);
    }
    double helio_s = 0, bary_s = 0, offset_s = 0;
    for (std::size_t i = 0; i < count; ++i) {
        helio_s = std::max(helio_s, std::hypot(helio_[i][0], helio_[i][1], helio_[i][2]));
        bary_s = std::max(bary_s, std::hypot(bary_[i][0], bary_[i][1], bary_[i][2]));
        offset_s = std::max(offset_s, std::fabs(tdbOffset_[i]));
    }
    helioReach_days_ = (helio_s + 1) / SECONDS_PER_DAY;
    baryReach_days_ = (bary_s + offset_s + 1) / SECONDS_PER_DAY;
    findNights(site.zone, firstYear, firstMonth, firstDay, nights);
}

inline SkyTable::CUBIC SkyTable::cubicAt(double x, std::size_t size)
{
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(size) - 1;
    const std::ptrdiff_t i = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::floor(x)), 1, last - 2);
    const double u = x - static_cast<double>(i);
    const double a = u + 1, b = u - 1, c = u - 2;  // distances from the nodes at -1, 1 and 2
    return {static_cast<std::size_t>(i - 1), {-u * b * c, 3 * a * b * c, 3 * a * u * c, a * u * b}};
}

double SkyTable::CUBIC::of(const std::vector<double>& values) const
{
    return of(values.data());
}

double SkyTable::CUBIC::of(const double* values) const
{
    const double* y = values + from;
    return (weights[0] * y[0] + weights[1] * y[1] - weights[2] * y[2] + weights[3] * y[3]) / 6;
}

template <int POINTS>
double SkyTable::interpolate(const std::vector<double>& values, double first_jd, double step_days, double utc_jd)
{
    // Lagrange's formula on the POINTS grid values around the instant (half before, half after).
    const double x = (utc_jd - first_jd) / step_days;
    constexpr std::ptrdiff_t half = POINTS / 2;
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(values.size()) - 1;
    const std::ptrdiff_t i = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::floor(x)), half - 1, last - half);
    const std::ptrdiff_t from = i - half + 1;
    if constexpr (POINTS == 4) {  // the cubic written out, as the light time asks for it on every candidate
        return cubicAt(x, values.size()).of(values);
    } else {
        // The loops over a constant count unroll, the divisors constants.
        double sum = 0;
        for (std::ptrdiff_t j = 0; j < POINTS; ++j) {
            double weight = 1;
            for (std::ptrdiff_t k = 0; k < POINTS; ++k)
                if (k != j)
                    weight *= (x - static_cast<double>(from + k)) / static_cast<double>(j - k);
            sum += weight * values[from + j];
        }
        return sum;
    }
}

double SkyTable::sunAltitude_deg(double utc_jd) const
{
    if (utc_jd >= interpolatedFrom_jd() && utc_jd <= interpolatedTo_jd())
        return std::asin(std::clamp(interpolate<SUN_POINTS>(sinSunAltitude_, first_jd_, SKY_STEP_DAYS, utc_jd), -1.0, 1.0)) / RAD_PER_DEG;
    return precise::SkyAt(site_, {utc_jd, 0.0}).sunAltitude_deg();
}

std::vector<std::pair<double, double>> SkyTable::sunAtOrBelow(double altitude_deg, double from_jd, double to_jd) const
{
    // The Sun turns twice a day, so a 10-minute step holds at most one turning point.
    return spansAtOrBelowZero([&](double t) { return sunAltitude_deg(t) - altitude_deg; }, from_jd, to_jd,
                              10.0 / 1440.0, 1.0 / 1440.0);
}

DAILYSUN::DAILYSUN(const precise::Site& site, double from_jd, double to_jd)
    : first_jd_(from_jd), sinLat_(std::sin(site.latitude_deg * RAD_PER_DEG)), cosLat_(std::cos(site.latitude_deg * RAD_PER_DEG))
{
    const std::size_t days = std::max<std::size_t>(2, static_cast<std::size_t>(std::ceil(to_jd - from_jd)) + 1);
    for (std::size_t k = 0; k < days; ++k) {
        const double t = from_jd + static_cast<double>(k);
        const precise::Horizontal h = precise::SkyAt(site, {t, 0.0}).sun();
        const double alt = h.altitude_deg * RAD_PER_DEG, az = h.azimuth_deg * RAD_PER_DEG;
        dec_rad_.push_back(std::asin(std::clamp(sinLat_ * std::sin(alt) + cosLat_ * std::cos(alt) * std::cos(az), -1.0, 1.0)));
        double lag = h.hourAngle_hours * 15 * RAD_PER_DEG - ROTATION_RAD_PER_DAY * static_cast<double>(k);
        if (!lag_rad_.empty())  // the same turn as the day before
            lag = lag_rad_.back() + std::remainder(lag - lag_rad_.back(), 2 * std::numbers::pi);
        lag_rad_.push_back(lag);
    }
}

double DAILYSUN::altitude_deg(double utc_jd) const
{
    const double x = std::clamp(utc_jd - first_jd_, 0.0, static_cast<double>(dec_rad_.size() - 1));
    const std::size_t k = std::min(static_cast<std::size_t>(x), dec_rad_.size() - 2);
    const double u = x - static_cast<double>(k);
    const double dec = dec_rad_[k] + u * (dec_rad_[k + 1] - dec_rad_[k]);
    const double H = lag_rad_[k] + u * (lag_rad_[k + 1] - lag_rad_[k]) + ROTATION_RAD_PER_DAY * (utc_jd - first_jd_);
    return std::asin(std::clamp(sinLat_ * std::sin(dec) + cosLat_ * std::cos(dec) * std::cos(H), -1.0, 1.0)) / RAD_PER_DEG;
}

std::vector<NIGHT> SkyTable::nightsWithDark(double sunLimit_deg) const
{
    std::vector<NIGHT> nights = nights_;
    for (std::size_t n = 0; n < nights.size(); ++n)
        if (nightEnd_jd(static_cast<int>(n)) > nightStart_jd(static_cast<int>(n)))
            nights[n].darkUtc_jd = sunAtOrBelow(sunLimit_deg, nightStart_jd(static_cast<int>(n)), nightEnd_jd(static_cast<int>(n)));
    return nights;
}

double SkyTable::moonIlluminatedFraction(double utc_jd) const
{
    return std::clamp(interpolate<4>(moonIllum_, first_jd_, SKY_STEP_DAYS, utc_jd), 0.0, 1.0);
}

double SkyTable::moonSeparation_deg(double utc_jd, double raJ2000_rad, double decJ2000_rad) const
{
    double icrs[3];
    eraS2c(raJ2000_rad, decJ2000_rad, icrs);
    return moonSeparation_deg(utc_jd, icrs);
}

double SkyTable::moonSeparation_deg(double utc_jd, const double icrs[3]) const
{
    // A cubic through the separations at the four grid instants around the time.
    const double x = std::clamp((utc_jd - first_jd_) / SKY_STEP_DAYS, 1.0, static_cast<double>(sky_.size() - 3));
    const std::size_t i = static_cast<std::size_t>(std::floor(x));
    double around[4];  // on the stack: this is asked for every event
    for (std::size_t j = 0; j < 4; ++j)
        around[j] = sky_[i - 1 + j]->moonSeparation_deg(icrs);
    return cubicAt((utc_jd - gridTime(i - 1)) / SKY_STEP_DAYS, 4).of(around);
}

const precise::SkyAt& SkyTable::skyNear(double utc_jd) const
{
    const double x = std::round((utc_jd - first_jd_) / SKY_STEP_DAYS);
    return *sky_[static_cast<std::size_t>(std::clamp(x, 0.0, static_cast<double>(sky_.size() - 1)))];
}

inline Vector3 SkyTable::observer_s(double utc_jd, EpochScale scale) const
{
    const std::vector<Vector3>& observer = scale == EpochScale::bjdTdb ? bary_ : helio_;
    // One set of weights for the three axes.
    const CUBIC cubic = cubicAt((utc_jd - lightFirst_jd_) / LIGHT_STEP_DAYS, observer.size());
    const Vector3* y = observer.data() + cubic.from;
    const double* w = cubic.weights;
    Vector3 v;
    for (int a = 0; a < 3; ++a)  // as CUBIC::of sums them
        v[a] = (w[0] * y[0][a] + w[1] * y[1][a] - w[2] * y[2][a] + w[3] * y[3][a]) / 6;
    return v;
}

inline double SkyTable::scaleOffset_s(double utc_jd, EpochScale scale) const
{
    if (scale != EpochScale::bjdTdb)
        return 0;
    // Linear, not cubic: a leap second is a step that a cubic would ring on.
    const double x = std::clamp((utc_jd - lightFirst_jd_) / LIGHT_STEP_DAYS, 0.0, static_cast<double>(tdbOffset_.size() - 1));
    const std::size_t i = std::min(static_cast<std::size_t>(x), tdbOffset_.size() - 2);
    const double u = x - static_cast<double>(i);
    return tdbOffset_[i] + u * (tdbOffset_[i + 1] - tdbOffset_[i]);
}

inline double SkyTable::lightTimeAt_s(double utc_jd, const Vector3& s, EpochScale scale) const
{
    if (scale == EpochScale::jdUtc)
        return 0;
    if (utc_jd < lightFrom_jd_ || utc_jd > lightTo_jd_)
        return exactLightTime_s(site_, utc_jd, s, scale);  // beyond the tables (the far end of a very long eclipse)
    const Vector3 v = observer_s(utc_jd, scale);
    return v[0] * s[0] + v[1] * s[1] + v[2] * s[2];
}

double SkyTable::lightTime_s(double utc_jd, const Vector3& s, EpochScale scale) const
{
    return lightTimeAt_s(utc_jd, s, scale);
}

double SkyTable::arrivalUtc_jd(double catalogueTime_jd, const Vector3& s, EpochScale scale, double& lightTime_s) const
{
    // Solve t + (offset(t) + light(t)) / 86400 = T; both terms change by
    // less than a millisecond per second, so three rounds (ARRIVAL_ROUNDS) settle it.
    double t = catalogueTime_jd;
    lightTime_s = 0;
    if (scale == EpochScale::jdUtc)
        return t;
    for (int i = 0; i < ARRIVAL_ROUNDS; ++i) {
        lightTime_s = lightTimeAt_s(t, s, scale);
        t = catalogueTime_jd - (scaleOffset_s(t, scale) + lightTime_s) / SECONDS_PER_DAY;
    }
    return t;
}

std::pair<double, double> SkyTable::arrivalsUtc_jd(double first_jd, double second_jd, const Vector3& s,
                                                   EpochScale scale) const
{
    const double T[2] = {first_jd, second_jd};
    double t[2] = {first_jd, second_jd};
    if (scale != EpochScale::jdUtc)
        for (int i = 0; i < ARRIVAL_ROUNDS; ++i)
            for (int k = 0; k < 2; ++k)
                t[k] = T[k] - (scaleOffset_s(t[k], scale) + lightTimeAt_s(t[k], s, scale)) / SECONDS_PER_DAY;
    return {t[0], t[1]};
}

void SkyTable::findNights(const std::string& zone, int year, int month, int day, int nights)
{
    using namespace std::chrono;
    const sys_days first{std::chrono::year{year} / month / day};
    for (int n = 0; n < nights; ++n) {
        const year_month_day evening{first + days{n}};
        const year_month_day morning{first + days{n + 1}};
        NIGHT night;
        night.year = static_cast<int>(evening.year());
        night.month = static_cast<int>(static_cast<unsigned>(evening.month()));
        night.day = static_cast<int>(static_cast<unsigned>(evening.day()));
        const double noon = localNoonUtc_jd(zone, night.year, night.month, night.day);
        const double nextNoon = localNoonUtc_jd(zone, static_cast<int>(morning.year()),
                                                static_cast<int>(static_cast<unsigned>(morning.month())),
                                                static_cast<int>(static_cast<unsigned>(morning.day())));
        // The night is the first span of the Sun below the horizon that
        // begins after noon (a sunset), to its end or the next noon.
        const auto down = sunAtOrBelow(SUNSET_ALTITUDE_DEG, noon, nextNoon);
        const auto set = std::find_if(down.begin(), down.end(), [&](const auto& span) { return span.first > noon; });
        if (down.empty()) {
            night.sunStaysUp = true;
            spans_.emplace_back(noon, noon);
        } else if (set == down.end()) {
            // Down all the time, or already down at noon (near a polar night): noon to noon.
            spans_.emplace_back(noon, nextNoon);
        } else {
            night.sunsetUtc_jd = set->first;
            night.sunriseUtc_jd = set->second;
            spans_.emplace_back(set->first, set->second);
        }
        nights_.push_back(night);
    }
}

}  // namespace minima
