#include "minima/site.h"

#include "zorv/sites/sites.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

namespace minima {

namespace {

constexpr double DEG_PER_RAD = 180.0 / std::numbers::pi;

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A whole token as a finite number.
bool parseNumber(std::string_view token, double& value)
{
    if (token.empty())
        return false;
    if (token.front() == '+')
        token.remove_prefix(1);
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    return ec == std::errc() && end == token.data() + token.size() && std::isfinite(value);
}

}  // namespace

std::string quoted(std::string_view text)
{
    constexpr std::size_t SHOWN = 40;  // characters of bad input worth showing
    std::string s = "\"";
    for (char c : text.substr(0, SHOWN))
        s += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
    if (text.size() > SHOWN)
        s += "...";
    s += "\"";
    return s;
}

double horizonAltitude_deg(const std::vector<HorizonPoint>& horizon, double azimuth_deg)
{
    if (horizon.empty())
        return 0;
    if (horizon.size() == 1)
        return horizon.front().altitude_deg;
    double az = std::fmod(azimuth_deg, 360.0);
    if (az < 0)
        az += 360.0;
    const auto next = std::upper_bound(horizon.begin(), horizon.end(), az,
                                       [](double a, const HorizonPoint& p) { return a < p.azimuth_deg; });
    // Between the last point and the first the profile wraps through north.
    const HorizonPoint& b = next == horizon.end() ? horizon.front() : *next;
    const HorizonPoint& a = next == horizon.begin() ? horizon.back() : *(next - 1);
    double span = b.azimuth_deg - a.azimuth_deg;
    double along = az - a.azimuth_deg;
    if (span <= 0)
        span += 360.0;
    if (along < 0)
        along += 360.0;
    return a.altitude_deg + (b.altitude_deg - a.altitude_deg) * along / span;
}

bool builtinSite(char letter, SiteSpec& site)
{
    // Zones of the five planner sites; they have no elevation, so 0 m.
    struct Builtin {
        char letter;
        const zorv::SITECONFIG* config;
        const char* zone;
    };
    static const Builtin SITES[] = {
        {'A', &zorv::SITE_A, "Europe/Simferopol"}, {'B', &zorv::SITE_B, "America/Toronto"},
        {'C', &zorv::SITE_C, "Europe/Moscow"},     {'D', &zorv::SITE_D, "Africa/Johannesburg"},
        {'E', &zorv::SITE_E, "Europe/Warsaw"},
    };
    for (const Builtin& b : SITES) {
        if (b.letter != letter)
            continue;
        site = SiteSpec{};
        site.name = std::string("site ") + letter;
        if (!b.config->label.empty())
            site.name += " (" + std::string(b.config->label) + ")";
        site.latitude_deg = b.config->latitude_rad * DEG_PER_RAD;
        site.longitude_deg = b.config->longitude_deg;
        site.elevation_m = 0;
        site.zone = b.zone;
        return true;
    }
    return false;
}

bool parseSiteText(const std::string& text, const std::string& displayName, SiteSpec& site, std::string& error)
{
    SiteSpec result;
    result.name = displayName;
    bool seen[5] = {};  // name, latitude, longitude, elevation, zone
    static const char* const KEYS[5] = {"name", "latitude", "longitude", "elevation", "zone"};
    std::istringstream in(text);
    std::string raw;
    long lineNumber = 0;
    auto fail = [&](const std::string& key, const std::string& what) {
        error = displayName + ", line " + std::to_string(lineNumber);
        if (!key.empty())
            error += ", key " + key;
        error += ": " + what;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail("", quoted(line) + " is not a \"key = value\" line");
        const std::string key(trimmed(line.substr(0, equals)));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "horizon") {
            std::istringstream fields{std::string(value)};
            std::string azText, altText, extra;
            HorizonPoint p{};
            if (!(fields >> azText >> altText) || (fields >> extra) || !parseNumber(azText, p.azimuth_deg) ||
                !parseNumber(altText, p.altitude_deg))
                return fail(key, quoted(value) + " is not \"AZIMUTH_DEG ALTITUDE_DEG\"");
            if (p.azimuth_deg < 0 || p.azimuth_deg >= 360)
                return fail(key, "azimuth " + quoted(azText) + " is not in 0..360 degrees");
            if (p.altitude_deg < -90 || p.altitude_deg > 90)
                return fail(key, "altitude " + quoted(altText) + " is not in -90..90 degrees");
            for (const HorizonPoint& q : result.horizon)
                if (q.azimuth_deg == p.azimuth_deg)
                    return fail(key, "azimuth " + quoted(azText) + " is given twice");
            result.horizon.push_back(p);
            continue;
        }
        const auto k = std::find_if(std::begin(KEYS), std::end(KEYS), [&](const char* s) { return key == s; });
        if (k == std::end(KEYS))
            return fail(quoted(key), "unknown key (keys: name, latitude, longitude, elevation, zone, horizon)");
        const int index = static_cast<int>(k - std::begin(KEYS));
        if (seen[index])
            return fail(key, "given twice");
        seen[index] = true;
        if (value.empty())
            return fail(key, "has no value");
        if (key == "name") {
            result.name = std::string(value);
        } else if (key == "zone") {
            result.zone = std::string(value);
            result.zoneLine = lineNumber;
        } else {
            double number = 0;
            if (!parseNumber(value, number))
                return fail(key, quoted(value) + " is not a number");
            if (key == "latitude") {
                if (number < -90 || number > 90)
                    return fail(key, quoted(value) + " is not in -90..90 degrees");
                result.latitude_deg = number;
            } else if (key == "longitude") {
                if (number < -180 || number > 360)
                    return fail(key, quoted(value) + " is not in -180..360 degrees");
                result.longitude_deg = number > 180 ? number - 360 : number;
            } else {
                if (number < -500 || number > 10000)
                    return fail(key, quoted(value) + " is not in -500..10000 metres");
                result.elevation_m = number;
            }
        }
    }
    for (int i : {1, 2})
        if (!seen[i]) {
            lineNumber = 0;
            error = displayName + ": key " + KEYS[i] + " is missing";
            return false;
        }
    std::sort(result.horizon.begin(), result.horizon.end(),
              [](const HorizonPoint& a, const HorizonPoint& b) { return a.azimuth_deg < b.azimuth_deg; });
    site = std::move(result);
    return true;
}

bool readSiteFile(const std::string& path, SiteSpec& site, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened: " + std::strerror(errno);
        return false;
    }
    // A site file is a few lines; anything much larger is not one.
    constexpr std::size_t MAX_SITE_FILE = 1 << 20;
    std::string text(MAX_SITE_FILE + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MAX_SITE_FILE) {
        error = path + ": too large for a site file (more than 1 MB)";
        return false;
    }
    return parseSiteText(text, path, site, error);
}

}  // namespace minima
