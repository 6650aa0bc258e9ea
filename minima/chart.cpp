#include "minima/chart.h"

#include "plot/axes.h"
#include "precise/precise.h"
#include "core/units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace minima {

namespace {

using core::RAD_PER_DEG;
constexpr double HOURS_PER_DAY = 24.0;
using core::SECONDS_PER_DAY;
// The star's altitude and observability along an eclipse are sampled this
// often (2 minutes, under 2 px of the chart) and each change of
// observability is then bisected to about a tenth of a second.
constexpr double SAMPLE_STEP_DAYS = 2.0 / 1440.0;
constexpr int MAX_SAMPLES = 2000;  // an eclipse of more than 2.7 days is sampled more coarsely
constexpr int BISECTIONS = 10;

// The Sun's altitudes that bound the twilights, degrees.
constexpr double CIVIL_DEG = -6, NAUTICAL_DEG = -12, ASTRONOMICAL_DEG = -18;

SPANS observableSpans(const SkyTable& sky, const TRACK& track, const CONDITIONS& conditions, const EVENT& e,
                      std::vector<std::pair<double, double>>& altitude)
{
    // The eclipse with the baseline wanted on either side of it.
    const double first = std::min(e.spanStartUtc_jd, e.startUtc_jd), last = std::max(e.spanEndUtc_jd, e.endUtc_jd);
    const double duration = last - first;
    const int samples = std::clamp(static_cast<int>(std::ceil(duration / SAMPLE_STEP_DAYS)), 2, MAX_SAMPLES);
    const double step = duration / samples;
    SPANS spans;
    bool before = observableAt(sky, track, conditions, first);
    double openedAt = first;
    altitude.push_back({first, track.at(first).altitude_deg});
    for (int i = 1; i <= samples; ++i) {
        const double a = first + (i - 1) * step, b = i == samples ? last : first + i * step;
        altitude.push_back({b, track.at(b).altitude_deg});
        const bool now = observableAt(sky, track, conditions, b);
        if (now == before)
            continue;
        double lo = a, hi = b;
        for (int k = 0; k < BISECTIONS; ++k) {
            const double m = 0.5 * (lo + hi);
            (observableAt(sky, track, conditions, m) == before ? lo : hi) = m;
        }
        const double change = 0.5 * (lo + hi);
        if (before)
            spans.push_back({openedAt, change});
        openedAt = change;
        before = now;
    }
    if (before)
        spans.push_back({openedAt, last});
    return spans;
}

std::string offsetText(int offset_s)
{
    const int minutes = std::abs(offset_s) / 60;
    std::string s = offset_s < 0 ? "UTC-" : "UTC+";
    s += std::to_string(minutes / 60);
    if (minutes % 60 != 0) {
        s += minutes % 60 < 10 ? ":0" : ":";
        s += std::to_string(minutes % 60);
    }
    return s;
}

// ---- the drawing ----

constexpr double WIDTH_PX = 1000;
constexpr double NAMES_PX = 190;       // the star names left of the plot
constexpr double MOON_PX = 86;         // the Moon's distance right of it
constexpr double PLOT_PX = WIDTH_PX - NAMES_PX - MOON_PX - 14;
constexpr double HEADING_PX = 24;      // the night's heading line
constexpr double TOP_AXIS_PX = 40;     // local time labels and title
constexpr double ROW_PX = 22;
constexpr double MORE_PX = 20;         // the line saying how many events are not drawn
constexpr double BOTTOM_AXIS_PX = 40;  // UTC labels and title
constexpr double LEGEND_PX = 34;
constexpr double BAR_PX = 7;           // height of an eclipse bar
constexpr std::size_t NAME_CHARACTERS = 26;

double rowsHeight(const CHARTNIGHT& night)
{
    return ROW_PX * static_cast<double>(std::max<std::size_t>(night.rows.size(), 1));
}

double nightHeight(const CHARTNIGHT& night)
{
    if (!(night.to_jd > night.from_jd))
        return HEADING_PX + ROW_PX;
    return HEADING_PX + TOP_AXIS_PX + rowsHeight(night) + (night.more > 0 ? MORE_PX : 0) + BOTTOM_AXIS_PX;
}

double hoursOf(const CHARTNIGHT& night, double jd)
{
    return (jd - night.midnightUtc_jd) * HOURS_PER_DAY;
}

std::vector<plot::POINT> altitudeCurve(const CHARTNIGHT& night, const CHARTROW& row)
{
    std::vector<plot::POINT> points;
    for (const auto& [jd, alt] : row.altitude_deg)
        points.push_back({hoursOf(night, jd), std::clamp(alt, 0.0, 90.0)});
    return points;
}

void drawRow(plot::Svg& svg, const CHARTNIGHT& night, const CHARTROW& row, double top,
             const plot::PANEL& axis, const plot::PALETTE& palette)
{
    const EVENT& e = *row.event;
    const double middle = top + ROW_PX / 2;
    const plot::TEXTSTYLE nameStyle(11.5, palette.text, plot::Anchor::end);
    svg.text(NAMES_PX - 24, middle + 4, plot::firstCharacters(printable(e.star->name()), NAME_CHARACTERS), nameStyle);
    svg.text(NAMES_PX - 8, middle + 4, e.kind == Kind::primary ? "P" : "S",
             plot::TEXTSTYLE(11, palette.mutedText, plot::Anchor::end));

    svg.beginClip(axis.left, top, axis.width, ROW_PX);
    const double x0 = axis.x(hoursOf(night, e.startUtc_jd)), x1 = axis.x(hoursOf(night, e.endUtc_jd));
    // The baseline: a thin line on either side of the bar, solid where observable.
    for (const auto& [from, to] : {std::pair{e.spanStartUtc_jd, e.startUtc_jd}, std::pair{e.endUtc_jd, e.spanEndUtc_jd}}) {
        if (!(to > from))
            continue;
        svg.line(axis.x(hoursOf(night, from)), middle, axis.x(hoursOf(night, to)), middle, {palette.unobservable, 1});
        for (const auto& [a, b] : row.observable) {
            const double lo = std::max(a, from), hi = std::min(b, to);
            if (hi > lo)
                svg.rect(axis.x(hoursOf(night, lo)), middle - 1.5, axis.x(hoursOf(night, hi)) - axis.x(hoursOf(night, lo)),
                         3, palette.observable);
        }
    }
    for (const auto& [from, to] : row.observable) {
        const double lo = std::max(from, e.startUtc_jd), hi = std::min(to, e.endUtc_jd);
        if (!(hi > lo))
            continue;
        const double a = axis.x(hoursOf(night, lo)), b = axis.x(hoursOf(night, hi));
        svg.rect(a, middle - BAR_PX / 2, std::max(b - a, 1.0), BAR_PX, palette.observable);
    }
    svg.frame(x0, middle - BAR_PX / 2, std::max(x1 - x0, 1.0), BAR_PX, {palette.unobservable, 1});
    // The star's altitude along the bar: 0 degrees at the foot of the row, 90 at its head.
    const plot::PANEL altitude = plot::makePanel(axis.left, top + 1, axis.width, ROW_PX - 2, axis.x.domain0,
                                                 axis.x.domain1, 0, 90);
    plot::drawCurve(svg, altitude, altitudeCurve(night, row), {palette.series[1], 1.3});
    const double xm = axis.x(hoursOf(night, e.minUtc_jd));
    // The minimum's uncertainty: 1 sigma shaded, the --window span bracketed.
    if (e.sigma_s && *e.sigma_s > 0) {
        const double half_jd = *e.sigma_s / SECONDS_PER_DAY;
        const double a = axis.x(hoursOf(night, e.minUtc_jd - half_jd)), b = axis.x(hoursOf(night, e.minUtc_jd + half_jd));
        svg.rect(a, top + 2, std::max(b - a, 1.0), ROW_PX - 4, palette.accent, 0.3);
    }
    if (e.window_s > 0) {
        const double half_jd = e.window_s / SECONDS_PER_DAY;
        const double a = axis.x(hoursOf(night, e.minUtc_jd - half_jd)), b = axis.x(hoursOf(night, e.minUtc_jd + half_jd));
        const plot::STROKE bracket(palette.accent, 1);
        svg.line(a, top + 3, b, top + 3, bracket);
        svg.line(a, top + 3, a, top + 7, bracket);
        svg.line(b, top + 3, b, top + 7, bracket);
    }
    svg.line(xm, top + 2, xm, top + ROW_PX - 2, {palette.accent, 2.5});
    if (e.meridianUtc_jd)
        svg.marker(plot::Shape::diamond, axis.x(hoursOf(night, *e.meridianUtc_jd)), top + 4, 6, palette.series[2], false);
    svg.endClip();

    const bool moonNear = e.moonSep_deg < 20 && e.moonIllum > 0.3f;
    plot::TEXTSTYLE moonStyle(11, moonNear ? palette.accent : palette.mutedText);
    moonStyle.bold = moonNear;
    svg.text(axis.right() + 10, middle + 4, "Moon " + std::to_string(std::lround(e.moonSep_deg)) + "\u00b0", moonStyle);
}

// Draws one night's panel with its top at y; returns the height used.
double drawNight(plot::Svg& svg, const CHART& chart, const CHARTNIGHT& night, double y, const plot::PALETTE& palette)
{
    svg.beginGroup("night");
    const double headingY = y + 16;
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", night.date.year, night.date.month, night.date.day);
    std::string heading = std::string("Night of ") + date;
    if (!(night.to_jd > night.from_jd)) {
        svg.text(8, headingY, heading + ": the Sun does not set, no night", plot::TEXTSTYLE(14, palette.text, plot::Anchor::start, true));
        svg.endGroup();
        return nightHeight(night);
    }
    svg.text(8, headingY, heading, plot::TEXTSTYLE(14, palette.text, plot::Anchor::start, true));
    std::string about;
    about += night.date.sunsetUtc_jd ? "sunset " + plot::clockText(hoursOf(night, night.from_jd) + night.offsetStart_s / 3600.0)
                                     : std::string("the Sun stays down");
    if (night.date.sunriseUtc_jd)
        about += ", sunrise " + plot::clockText(hoursOf(night, night.to_jd) + night.offsetEnd_s / 3600.0);
    about += " local (" + offsetText(night.offsetStart_s);
    if (night.offsetEnd_s != night.offsetStart_s)
        about += ", the clocks change to " + offsetText(night.offsetEnd_s);
    about += ")";
    if (night.dark.empty()) {
        char limit[48];
        std::snprintf(limit, sizeof limit, "; never dark enough: the Sun stays above %.0f\u00b0", chart.sunLimit_deg);
        about += limit;
    }
    svg.text(8 + plot::textWidth_px(heading, 14) * 1.12 + 10, headingY, about, plot::TEXTSTYLE(11.5, palette.mutedText));

    const double rowsTop = y + HEADING_PX + TOP_AXIS_PX;
    const double rowsH = rowsHeight(night);
    const plot::PANEL axis = plot::makePanel(NAMES_PX, rowsTop, PLOT_PX, rowsH, hoursOf(night, night.from_jd),
                                             hoursOf(night, night.to_jd), 0, 1);
    // Twilight shades, lightest first, each darker one over the last.
    plot::drawXSpan(svg, axis, axis.x.domain0, axis.x.domain1, palette.twilight[0]);
    const SPANS* shades[] = {&night.belowCivil, &night.belowNautical, &night.belowAstronomical};
    for (int k = 0; k < 3; ++k)
        for (const auto& [from, to] : *shades[k])
            plot::drawXSpan(svg, axis, hoursOf(night, from), hoursOf(night, to), palette.twilight[k + 1]);
    std::vector<plot::TICK> local = plot::hourTicks(axis.x.domain0 + night.offsetStart_s / 3600.0,
                                                    axis.x.domain1 + night.offsetStart_s / 3600.0, 13);
    for (plot::TICK& t : local)  // placed on the local clock, drawn on the axis of UTC hours
        t.value -= night.offsetStart_s / 3600.0;
    plot::drawAxis(svg, axis, plot::Side::top, local, "local time (" + chart.zone + ")", palette, true);
    plot::drawAxis(svg, axis, plot::Side::bottom, plot::hourTicks(axis.x.domain0, axis.x.domain1, 13), "UTC", palette,
                   false);
    // The darkness limit at either end of each dark span.
    const plot::STROKE limitStroke(palette.accent, 1.2, "5 3");
    for (const auto& [from, to] : night.dark)
        for (const double jd : {from, to})
            if (jd > night.from_jd && jd < night.to_jd)
                plot::drawXLine(svg, axis, hoursOf(night, jd), limitStroke);

    double top = rowsTop;
    for (std::size_t i = 0; i < night.rows.size(); ++i, top += ROW_PX) {
        if (i > 0)
            svg.line(axis.left, top, axis.right(), top, {palette.grid, 0.6});
        drawRow(svg, night, night.rows[i], top, axis, palette);
    }
    if (night.rows.empty())
        svg.text(axis.left + 8, rowsTop + 14, "no listed eclipse this night", plot::TEXTSTYLE(11.5, palette.mutedText));
    plot::drawFrame(svg, axis, palette);
    if (night.more > 0) {
        const std::string more = std::to_string(night.more) + (night.more == 1 ? " more event" : " more events") +
                                 " this night, not drawn (--chart-limit sets how many are)";
        svg.text(axis.left, axis.bottom() + BOTTOM_AXIS_PX + 10, more, plot::TEXTSTYLE(11.5, palette.text, plot::Anchor::start, true));
    }
    svg.endGroup();
    return nightHeight(night);
}

void drawLegend(plot::Svg& svg, double y, const CHART& chart, const plot::PALETTE& palette)
{
    char limit[64];
    std::snprintf(limit, sizeof limit, "Sun at %.0f\u00b0 (dark limit)", chart.sunLimit_deg);
    char altitude[64];
    std::snprintf(altitude, sizeof altitude, "altitude 0..90\u00b0 (limit %.0f\u00b0)", chart.minAltitude_deg);
    plot::drawLegend(svg, 8, y + 20,
                     {plot::LEGENDITEM::box("observable", palette.observable),
                      plot::LEGENDITEM::frame("eclipse", palette.unobservable),
                      plot::LEGENDITEM::line("baseline", palette.observable),
                      plot::LEGENDITEM::line("minimum", palette.accent),
                      plot::LEGENDITEM::box("\u00b11 sigma", palette.accent, 0.3),
                      plot::LEGENDITEM::line(altitude, palette.series[1]),
                      plot::LEGENDITEM::marker("meridian (flip)", palette.series[2], plot::Shape::diamond),
                      plot::LEGENDITEM::line(limit, palette.accent, "5 3"),
                      plot::LEGENDITEM::box("twilight", palette.twilight[1])},
                     palette);
}

std::string title(const CHART& chart)
{
    return "Eclipses by night at " + chart.siteName;
}

}  // namespace

CHART chartOf(const SkyTable& sky, const LIMITS& limits, const RUNINFO& run, const EVENTS& events, int limit)
{
    CHART chart;
    chart.siteName = printable(run.site.name);
    chart.zone = printable(run.site.zone);
    chart.sunLimit_deg = limits.sunLimit_deg;
    chart.minAltitude_deg = limits.minAltitude_deg;
    const CONDITIONS conditions(sky, limits);
    for (std::size_t n = 0; n < sky.nights().size(); ++n) {
        CHARTNIGHT night;
        night.date = sky.nights()[n];
        night.from_jd = sky.nightStart_jd(static_cast<int>(n));
        night.to_jd = sky.nightEnd_jd(static_cast<int>(n));
        night.midnightUtc_jd = std::floor(night.from_jd - 0.5) + 0.5;
        night.offsetStart_s = precise::utcOffset_s(run.site.zone, {night.from_jd, 0.0});
        night.offsetEnd_s = precise::utcOffset_s(run.site.zone, {night.to_jd, 0.0});
        if (night.to_jd > night.from_jd) {
            night.belowCivil = sky.sunAtOrBelow(CIVIL_DEG, night.from_jd, night.to_jd);
            night.belowNautical = sky.sunAtOrBelow(NAUTICAL_DEG, night.from_jd, night.to_jd);
            night.belowAstronomical = sky.sunAtOrBelow(ASTRONOMICAL_DEG, night.from_jd, night.to_jd);
            night.dark = sky.sunAtOrBelow(limits.sunLimit_deg, night.from_jd, night.to_jd);
        }
        chart.nights.push_back(std::move(night));
    }
    for (const EVENT& e : events) {
        if (e.night < 0 || static_cast<std::size_t>(e.night) >= chart.nights.size())
            continue;
        CHARTNIGHT& night = chart.nights[static_cast<std::size_t>(e.night)];
        if (static_cast<int>(night.rows.size()) >= limit) {
            ++night.more;
            continue;
        }
        TARGET target;
        target.ra_rad = e.star->raJ2000_deg * RAD_PER_DEG;
        target.dec_rad = e.star->decJ2000_deg * RAD_PER_DEG;
        target.s = direction(target.ra_rad, target.dec_rad);
        const TRACK track(sky, target, 0.5 * (night.from_jd + night.to_jd));
        CHARTROW row;
        row.event = &e;
        row.observable = observableSpans(sky, track, conditions, e, row.altitude_deg);
        night.rows.push_back(std::move(row));
    }
    return chart;
}

std::string chartSvg(const CHART& chart, const plot::PALETTE& palette)
{
    double height = 8;
    for (const CHARTNIGHT& night : chart.nights)
        height += nightHeight(night) + 12;
    plot::Svg svg(WIDTH_PX, height + LEGEND_PX, palette.background, title(chart));
    double y = 8;
    for (const CHARTNIGHT& night : chart.nights)
        y += drawNight(svg, chart, night, y, palette) + 12;
    drawLegend(svg, y, chart, palette);
    return svg.document();
}

std::string nightSvg(const CHART& chart, std::size_t night, const plot::PALETTE& palette)
{
    const CHARTNIGHT& n = chart.nights.at(night);
    plot::Svg svg(WIDTH_PX, 8 + nightHeight(n) + LEGEND_PX, palette.background, title(chart));
    const double used = drawNight(svg, chart, n, 8, palette);
    drawLegend(svg, 8 + used, chart, palette);
    return svg.element();
}

}  // namespace minima
