#include "minima/page.h"

#include "plot/palette.h"
#include "plot/svg.h"
#include "precise/precise.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace minima {

namespace {

// The page's own look. The charts are drawn in the day colours; by night
// each day colour is mapped to its night colour by the rules made in
// nightRulesForCharts, so one copy of each chart serves both.
constexpr const char* STYLE = R"(
:root{color-scheme:light}
*{box-sizing:border-box}
body{margin:0;padding:0 12px 24px;font:15px/1.4 "DejaVu Sans","Liberation Sans",Arial,sans-serif;background:#ffffff;color:#1a1a1a}
header{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:8px;padding:10px 0;border-bottom:1px solid #c8c8c8}
h1{font-size:20px;margin:0}
h2{font-size:17px;margin:18px 0 6px}
button{font:inherit;padding:6px 14px;border:1px solid #555555;border-radius:4px;background:#f0f0f0;color:#1a1a1a;cursor:pointer}
dl{display:grid;grid-template-columns:max-content 1fr;gap:2px 14px;margin:8px 0}
dt{color:#555555}
dd{margin:0}
figure{margin:10px 0;overflow-x:auto}
figure svg{width:100%;min-width:720px;height:auto;display:block}
.scroll{overflow-x:auto;max-width:100%}
table{border-collapse:collapse;font-size:13px}
th,td{padding:3px 7px;border-bottom:1px solid #e0e0e0;text-align:right;white-space:nowrap}
th{position:sticky;top:0;background:#f0f0f0;cursor:pointer;user-select:none}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
td:first-child,th:first-child{text-align:left}
td:nth-child(2),th:nth-child(2){text-align:center}
tbody tr:nth-child(even){background:#f7f7f7}
.note{color:#555555;font-size:13px}
html.night{color-scheme:dark}
html.night *{background-color:#000000 !important;color:#ff3b30;border-color:#5e130c !important}
html.night dt,html.night .note,html.night th{color:#b02418}
@media (max-width:600px){body{font-size:14px;padding:0 6px 16px}h1{font-size:17px}}
)";

// Sorting by a heading and the day/night switch. The switch's choice is
// kept in localStorage; where storage is refused (a file opened in a
// private window) the page still switches, it only forgets.
constexpr const char* SCRIPT = R"(
(function(){
var root=document.documentElement,key="suite-night";
function set(night){root.classList.toggle("night",night);var b=document.getElementById("night-toggle");
 if(b){b.textContent=night?"Day colours":"Night colours";b.setAttribute("aria-pressed",night?"true":"false");}}
try{var kept=localStorage.getItem(key);if(kept!==null)set(kept==="1");}catch(e){}
document.addEventListener("DOMContentLoaded",function(){
 set(root.classList.contains("night"));
 document.getElementById("night-toggle").addEventListener("click",function(){
  var night=!root.classList.contains("night");set(night);try{localStorage.setItem(key,night?"1":"0");}catch(e){}});
 var table=document.getElementById("events");if(!table)return;
 var heads=table.tHead.rows[0].cells;
 for(var i=0;i<heads.length;i++)(function(column,th){th.addEventListener("click",function(){sortBy(column,th);});})(i,heads[i]);
 function sortBy(column,th){
  var numeric=th.getAttribute("data-sort")==="number";
  var ascending=th.getAttribute("aria-sort")!=="ascending";
  for(var k=0;k<heads.length;k++)heads[k].removeAttribute("aria-sort");
  th.setAttribute("aria-sort",ascending?"ascending":"descending");
  var body=table.tBodies[0],rows=Array.prototype.slice.call(body.rows);
  var keyed=rows.map(function(r,i){var t=r.cells[column].textContent;
   var v=numeric?parseFloat(t):t;if(numeric&&isNaN(v))v=ascending?Infinity:-Infinity;return{v:v,i:i,r:r};});
  keyed.sort(function(a,b){var c=a.v<b.v?-1:a.v>b.v?1:0;if(!ascending)c=-c;return c||a.i-b.i;});
  var f=document.createDocumentFragment();keyed.forEach(function(k){f.appendChild(k.r);});body.appendChild(f);}
});})();
)";

// The CSS rules that turn each day colour of the charts into its night colour.
std::string nightRulesForCharts()
{
    const plot::PALETTE day = plot::dayPalette(), night = plot::nightPalette();
    std::vector<std::pair<std::string, std::string>> roles = {
        {day.background, night.background}, {day.text, night.text},         {day.mutedText, night.mutedText},
        {day.axis, night.axis},             {day.grid, night.grid},         {day.fit, night.fit},
        {day.fitBand, night.fitBand},       {day.accent, night.accent},     {day.daylight, night.daylight},
        {day.observable, night.observable}, {day.unobservable, night.unobservable}};
    for (int i = 0; i < 4; ++i) {
        roles.push_back({day.series[i], night.series[i]});
        roles.push_back({day.twilight[i], night.twilight[i]});
    }
    std::string css;
    std::set<std::string> done;
    for (const auto& [from, to] : roles) {
        if (!done.insert(from).second)
            continue;
        css += "html.night svg [fill=\"" + from + "\"]{fill:" + to + "}html.night svg [stroke=\"" + from + "\"]{stroke:" +
               to + "}\n";
    }
    return css;
}

std::string html(std::string_view text)
{
    return plot::xmlText(text);
}

std::string degrees(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "2026-12-24 19:16", the local time rounded to the minute.
std::string localMinute(const std::string& zone, double utc_jd)
{
    const std::string iso = isoLocalText(zone, utc_jd + 30.0 / 86400.0);  // 2026-12-24T19:16:37+03:00
    return iso.substr(0, 10) + " " + iso.substr(11, 5);
}

std::string utcMinute(double utc_jd)
{
    const std::string iso = isoUtcText(utc_jd + 30.0 / 86400.0);
    return iso.substr(0, 10) + " " + iso.substr(11, 5);
}

std::string sunText(double limit_deg)
{
    if (limit_deg == -6)
        return "civil twilight: the Sun at or below -6\u00b0";
    if (limit_deg == -12)
        return "nautical twilight: the Sun at or below -12\u00b0";
    if (limit_deg == -18)
        return "astronomical twilight: the Sun at or below -18\u00b0";
    return "the Sun at or below " + degrees(limit_deg, 1) + "\u00b0";
}

std::string runSection(const RUNINFO& run, const EVENTS& events)
{
    const files::SiteSpec& site = run.site;
    const SETTINGS& s = run.settings;
    std::string out = "<section id=\"run\"><h2>Run</h2><dl>\n";
    out += "<dt>Site</dt><dd>" + html(printable(site.name)) + "</dd>\n";
    out += "<dt>Where</dt><dd>" + degrees(std::fabs(site.latitude_deg), 4) + (site.latitude_deg < 0 ? " S, " : " N, ") +
           degrees(std::fabs(site.longitude_deg), 4) + (site.longitude_deg < 0 ? " W, " : " E, ") +
           degrees(site.elevation_m, 0) + " m; zone " + html(printable(site.zone)) + "</dd>\n";
    out += "<dt>Dark</dt><dd>" + sunText(s.sunLimit_deg) + "</dd>\n";
    out += "<dt>Star</dt><dd>at least " + degrees(s.minAltitude_deg, 1) + "\u00b0 high" +
           (site.horizon.empty() ? "" : ", and above the site's horizon profile") + "</dd>\n";
    out += std::string("<dt>Listed</dt><dd>") +
           (s.kind == KindFilter::primary     ? "primary minima"
            : s.kind == KindFilter::secondary ? "secondary minima"
            : s.kind == KindFilter::transit   ? "transits"
                                              : "primary and secondary minima") +
           (s.whole ? ", observable from first to last contact" : ", observable at the minimum") + "</dd>\n";
    out += std::string("<dt>Epochs</dt><dd>") +
           (s.epochs == EpochScale::hjdUtc ? "HJD(UTC)" : s.epochs == EpochScale::bjdTdb ? "BJD(TDB)" : "JD(UTC)") + "</dd>\n";
    out += "<dt>Events</dt><dd>" + std::to_string(events.size()) + "</dd>\n</dl>\n";

    out += "<div class=\"scroll\"><table id=\"nights\"><thead><tr><th>Night of</th><th>Sunset</th><th>Sunrise</th>"
           "<th>Events</th></tr></thead><tbody>\n";
    std::vector<std::size_t> perNight(run.nights.size(), 0);
    for (const EVENT& e : events)
        if (e.night >= 0 && static_cast<std::size_t>(e.night) < perNight.size())
            ++perNight[static_cast<std::size_t>(e.night)];
    for (std::size_t n = 0; n < run.nights.size(); ++n) {
        const NIGHT& night = run.nights[n];
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", night.year, night.month, night.day);
        auto when = [&](const std::optional<double>& jd, const char* none) {
            return jd ? localMinute(site.zone, *jd).substr(11) : std::string(none);
        };
        out += std::string("<tr><td>") + date + "</td><td>" +
               (night.sunStaysUp ? "no night" : when(night.sunsetUtc_jd, "stays down")) + "</td><td>" +
               (night.sunStaysUp ? "" : when(night.sunriseUtc_jd, "stays down")) + "</td><td>" +
               std::to_string(perNight[n]) + "</td></tr>\n";
    }
    out += "</tbody></table></div></section>\n";
    return out;
}

// The heading of each column of the events table, and how it sorts.
struct COLUMN {
    const char* heading;
    bool numeric;
};
constexpr COLUMN COLUMNS[] = {
    {"Star", false},          {"Kind", false},        {"Minimum (local)", false}, {"Minimum (UTC)", false},
    {"\u03c3 (s)", true},
    {"Start", false},         {"End", false},         {"Alt. min (\u00b0)", true}, {"Az. (\u00b0)", true},
    {"Air mass", true},       {"Moon (\u00b0)", true}, {"Moon lit", true},         {"Observable", true},
    {"Meridian", false},
};

void appendRow(std::string& out, const RUNINFO& run, const EVENT& e)
{
    const std::string& zone = run.site.zone;
    // Cells without closing tags (HTML allows it), to keep a page of
    // thousands of events small.
    out += "<tr><td>";
    out += html(printable(e.star->name()));
    out += e.kind == Kind::primary ? "<td>P<td>" : "<td>S<td>";
    out += localMinute(zone, e.minUtc_jd);
    out += "<td>" + utcMinute(e.minUtc_jd);
    out += "<td>" + (e.sigma_s ? degrees(*e.sigma_s, 0) : std::string());
    out += "<td>" + localMinute(zone, e.startUtc_jd).substr(11);
    out += "<td>" + localMinute(zone, e.endUtc_jd).substr(11);
    out += "<td>" + degrees(e.altMin_deg, 0);
    out += "<td>" + degrees(e.azMin_deg, 0);
    out += "<td>" + (e.airmassMin ? degrees(*e.airmassMin, 2) : std::string());
    out += "<td>" + degrees(e.moonSep_deg, 0);
    out += "<td>" + degrees(e.moonIllum, 2);
    out += "<td>" + degrees(100.0 * e.observableFraction, 0) + "%";
    out += "<td>" + (e.meridianUtc_jd ? localMinute(zone, *e.meridianUtc_jd).substr(11) : std::string());
    out += "\n";
}

}  // namespace

bool writePage(const RUNINFO& run, const EVENTS& events, const CHART& chart, bool night, const EMIT& emit)
{
    std::string head = "<!DOCTYPE html>\n<html lang=\"en\"";
    head += night ? " class=\"night\">" : ">";
    head += "\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    head += "<title>Eclipse minima at " + html(printable(run.site.name)) + "</title>\n<style>" + std::string(STYLE) +
            nightRulesForCharts() + "</style>\n<script>" + SCRIPT + "</script>\n</head>\n<body>\n";
    head += "<header><h1>Eclipse minima at " + html(printable(run.site.name)) +
            "</h1><button id=\"night-toggle\" type=\"button\" aria-pressed=\"false\">Night colours</button></header>\n";
    head += runSection(run, events);
    if (!emit(head))
        return false;

    const plot::PALETTE day = plot::dayPalette();
    // A night's chart at a time, so that a long run holds one in memory.
    if (!emit("<section id=\"charts\"><h2>Nights</h2>\n"))
        return false;
    for (std::size_t n = 0; n < chart.nights.size(); ++n)
        if (!emit("<figure>" + nightSvg(chart, n, day) + "</figure>\n"))
            return false;
    if (!emit("</section>\n"))
        return false;

    std::string table = "<section id=\"list\"><h2>Events</h2><p class=\"note\">Times local (" + html(printable(run.site.zone)) +
                        ") unless marked UTC; click a heading to sort.</p>\n<div class=\"scroll\"><table id=\"events\"><thead><tr>";
    for (const COLUMN& c : COLUMNS)
        table += std::string("<th") + (c.numeric ? " data-sort=\"number\"" : "") + ">" + c.heading + "</th>";
    table += "</tr></thead>\n<tbody>\n";
    if (!emit(table))
        return false;
    std::string rows;
    for (const EVENT& e : events) {
        appendRow(rows, run, e);
        if (rows.size() > 64 * 1024) {
            if (!emit(rows))
                return false;
            rows.clear();
        }
    }
    return emit(rows) && emit("</tbody></table></div></section>\n</body>\n</html>\n");
}

}  // namespace minima
