#include "zorv/night.h"

#include "core/angles.h"
#include "core/calendar.h"
#include "core/precession.h"
#include "core/sun.h"
#include "zorv/range_check.h"

#include <cmath>

namespace zorv {

DATE NEXTDAY(DATE date, bool rangeChecks)
{
    date.day += 1;
    const double whole = core::INTPART(date.day);
    CHECKRANGE(rangeChecks, whole, INT16_MIN_VALUE, INT16_MAX_VALUE, "day");
    const int m = date.month;
    if (whole == 29 && m == 2 && !core::ISLEAPYEAR(date.year)) {
        date.day = 1;
        date.month = 3;
    } else if (whole == 30 && m == 2) {
        date.day = 1;
        date.month = 3;
    } else if (date.day == 31 && (m == 4 || m == 6 || m == 9 || m == 11)) {
        date.day = 1;
        date.month = m + 1;
    }
    if (date.day > 31) {
        if (m == 1 || m == 3 || m == 5 || m == 7 || m == 8 || m == 10) {
            date.day = 1;
            date.month = m + 1;
        } else if (m == 12) {
            CHECKRANGE(rangeChecks, date.year + 1.0, INT16_MIN_VALUE, INT16_MAX_VALUE, "year");
            date.day = 1;
            date.month = 1;
            date.year += 1;
        }
    }
    return date;
}

NIGHTGRID MAKENIGHT(const DATE& evening, const SITECONFIG& config)
{
    const core::SITE site = config.site();
    NIGHTGRID night;
    night.evening = evening;
    night.targetEpoch = core::DECIMALYEAR(evening.day, evening.month, evening.year);

    DATE date = evening;
    double t = config.firstUT_hours - STEP_HOURS;
    for (auto& step : night.steps) {
        t += STEP_HOURS;
        if (t >= 24) {
            t -= 24;
            date = NEXTDAY(date, config.rangeChecks);
        }
        step.date = date;
        step.ut_hours = t;
        step.jd = core::JULIANDATE(date.day, date.month, date.year) + t / 24;
        step.sunZenith_deg = core::SUNZENITHDIST(date.day, date.month, date.year, t, site);
        step.sky = core::TWILIGHTCLASS(step.sunZenith_deg);
        step.lst_deg = core::LOCALSIDEREALANGLE(core::GSIDTIME(date.day, date.month, date.year, t), site);
    }
    night.morning = date;
    return night;
}

core::ECLIPSEWINDOW ECLIPSEWINDOWS(const core::STARREC& star)
{
    return core::ECLIPSEWINDOWS(star.period_days, star.eclipse_days, star.totality_days,
                                star.hasSecondary ? star.secondaryPhase : 0);
}

char WINDOWMARK(double phi, const core::ECLIPSEWINDOW& w)
{
    const double h = w.halfEclipse_phase, k = w.halfTotality_phase;
    char mark = ' ';
    // Tested in this order, each hit replacing the mark: the primary minimum
    // (around phase 0 and 1), then the secondary around E.
    if (1 - h <= phi && phi < 1 - k)
        mark = '>';
    if (1 - k <= phi && phi < 1)
        mark = '-';
    if (phi == 0)
        mark = '+';
    if (0 < phi && phi <= k)
        mark = '-';
    if (k < phi && phi <= h)
        mark = '<';
    if (w.hasSecondary) {
        const double e = w.secondaryPhase;
        if (e - h <= phi && phi < e - k)
            mark = '>';
        if (e - k <= phi && phi < e)
            mark = '-';
        if (phi == e)
            mark = '+';
        if (e < phi && phi <= e + k)
            mark = '-';
        if (e + k < phi && phi <= e + h)
            mark = '<';
    }
    return mark;
}

namespace {

char unobservable(char mark)
{
    switch (mark) {
    case '>': return '\\';
    case '<': return '/';
    case '-': return '=';
    case '+': return '#';
    default: return mark;
    }
}

// Whether the zenith distance of a star with cosine c is at most a limit,
// decided as ACOSINE(c) / DEG_TO_RAD <= limit would decide it. The arc
// cosine is the slow part of a step; away from the limit the cosine alone
// settles the question, since the computed zenith distance is within 1e-8
// degrees of the true one while a margin of 1e-7 in the cosine is at least
// 5e-6 degrees.
class ZenithLimit {
public:
    explicit ZenithLimit(double limit_deg)
        : limit_(limit_deg), surelyWithin_(std::cos(limit_deg * core::DEG_TO_RAD) + MARGIN),
          surelyBeyond_(std::cos(limit_deg * core::DEG_TO_RAD) - MARGIN)
    {
    }
    bool within(double cosZ) const
    {
        if (cosZ >= surelyWithin_)
            return true;
        if (cosZ <= surelyBeyond_)
            return false;
        return core::ACOSINE(cosZ) / core::DEG_TO_RAD <= limit_;
    }

private:
    static constexpr double MARGIN = 1e-7;
    double limit_, surelyWithin_, surelyBeyond_;
};

void appendTwoDigits(std::string& s, int value, char leading)
{
    s += value >= 10 ? static_cast<char>('0' + value / 10) : leading;
    s += static_cast<char>('0' + value % 10);
}

char skyLetter(core::SKY sky)
{
    switch (sky) {
    case core::SKY::CIVIL: return 'c';
    case core::SKY::NAUTICAL: return 'n';
    case core::SKY::ASTRONOMICAL: return 'a';
    case core::SKY::NIGHT: return ' ';
    default: return '.';
    }
}

}  // namespace

STARNIGHT SEARCHSTAR(const core::STARREC& star, const NIGHTGRID& night, double zenithLimit, const SITECONFIG& config,
                     LISTING mode)
{
    double ra = star.ra_hours;
    double dec = star.dec_deg;
    core::PRECESS(ra, dec, star.equinox_year, night.targetEpoch);
    const core::ECLIPSEWINDOW windows = ECLIPSEWINDOWS(star);

    const double sinLat = std::sin(config.latitude_rad);
    const double cosLat = std::cos(config.latitude_rad);
    const double d = dec * core::DEG_TO_RAD;
    const double sinDec = std::sin(d);
    const double cosDec = std::cos(d);

    // Per step the cosine of the star's zenith distance and its phase,
    // needed only while the Sun is down (a daylit step shows dots whatever
    // the star does).
    const ZenithLimit horizon(90);
    const ZenithLimit limit(zenithLimit);
    std::array<double, NIGHT_STEPS> cosZenith{};
    std::array<bool, NIGHT_STEPS> up{};
    std::array<double, NIGHT_STEPS> phase{};
    std::array<char, NIGHT_STEPS> mark{};

    STARNIGHT result;
    // The cosine of the zenith distance is at most sin(lat) sin(dec) +
    // cos(lat) |cos(dec)|: on the meridian, or below the pole for a
    // declination that precession carried past 90 degrees. A star that stays
    // well below the horizon even there never rises at this site: every flag
    // stays false.
    constexpr double NEVER_UP_COSINE = -1e-6;
    if (sinLat * sinDec + cosLat * std::abs(cosDec) < NEVER_UP_COSINE)
        return result;
    for (int i = 0; i < NIGHT_STEPS; ++i) {
        const NIGHTGRID::STEP& s = night.steps[i];
        if (s.sunZenith_deg < 90)
            continue;
        const double c = core::COSZENITHFROMTRIG(sinLat, cosLat, sinDec, cosDec, core::HOURANGLEDEG(ra, s.lst_deg));
        cosZenith[i] = c;
        up[i] = horizon.within(c);
        const bool withinLimit = limit.within(c);
        const bool numberStep = i % 2 == 0;  // steps 1, 3, 5 ... counted from 1
        if (numberStep) {
            if (up[i]) {
                result.altitudeShown = true;
                phase[i] = PHASEOF(s.jd, star.epoch_jd, star.period_days);
            }
            if (withinLimit)
                result.visibleAtNight = true;
        } else {
            const core::SKY sky = s.sky;
            const bool brightSky = sky == core::SKY::CIVIL || sky == core::SKY::NAUTICAL;
            char m = '.';
            if (up[i]) {
                m = WINDOWMARK(PHASEOF(s.jd, star.epoch_jd, star.period_days), windows);
                if (m != ' ') {
                    if (!withinLimit || brightSky)
                        m = unobservable(m);
                    else
                        result.minimumSeen = true;
                }
            }
            mark[i] = m;
        }
    }
    if (!result.listed(mode))
        return result;

    result.phaseChart.reserve(CHART_LENGTH);
    result.zenithChart.reserve(CHART_LENGTH);
    for (int i = 0; i < NIGHT_STEPS; ++i) {
        const NIGHTGRID::STEP& s = night.steps[i];
        const bool day = s.sunZenith_deg < 90;
        if (i % 2 == 0) {
            if (day || !up[i]) {
                result.phaseChart += "..";
                result.zenithChart += "..";
            } else {
                int p = static_cast<int>(core::INTPART(100 * phase[i] + 0.5));
                if (p == 100)
                    p = 0;
                appendTwoDigits(result.phaseChart, p, '0');
                const double z = core::ACOSINE(cosZenith[i]) / core::DEG_TO_RAD;
                appendTwoDigits(result.zenithChart, static_cast<int>(core::INTPART(z + 0.5)), ' ');
            }
        } else if (day) {
            result.phaseChart += '.';
            result.zenithChart += '.';
        } else {
            result.phaseChart += mark[i];
            result.zenithChart += skyLetter(s.sky);
        }
    }
    return result;
}

}  // namespace zorv
