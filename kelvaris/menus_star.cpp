// The star's menus: Coord (its position entered in any of the four systems)
// and Other (precession between two epochs, phase from an ephemeris, and the
// times of sunrise and sunset).
#include "kelvaris/menus.h"

#include "kelvaris/global.h"
#include "kelvaris/windows.h"

#include <cmath>
#include <cstdint>

namespace kelvaris {

namespace {

// Brings a zone time that the sunrise and sunset routine leaves outside one
// day back into it, as the main screen does with its zone time (hours).
long double wrapDay(long double h)
{
    if (h < 0)
        h += 24;
    if (h > 24)
        h -= 24;
    return h;
}

// An angle brought into 0 to one turn (24 h or 360 deg) by whole turns. The
// right ascension and the ecliptic longitude are shown without a sign, so a
// typed -2 30 h would read as 2 h 30 m instead of 21 h 30 m.
long double withinTurn(long double v, long double turn)
{
    long double r = std::fmod(v, turn);
    if (r < 0)
        r += turn;
    return r >= turn ? 0 : r;
}

constexpr long double HOURSPERTURN = 24;
constexpr long double DEGREESPERTURN = 360;

}  // namespace

long double PHASE(long double JD, long double EPOCH, long double PERIOD)
{
    // A period of 0 has no phase; 0 is shown rather than a division by zero.
    if (PERIOD == 0)
        return 0;
    const long double q = (JD - EPOCH) / PERIOD;
    if (!std::isfinite(q))
        return 0;
    return q - std::trunc(q);
}

// ---- Coord

namespace {

constexpr std::string_view COORDLABELS[] = {
    " Hour Angle              ", " Right Ascention         ", " Declination             ", " Ecliptic Longitude      ",
    " Ecliptic Latitude       ", " Azimuth                 ", " Height                  ", " Zenith distance         ",
};

// Input window row (screen) of Coord item k is 4 + k; its title:
constexpr std::string_view COORDTITLES[] = {
    " Hour Angle : h m s ", " R. A. : h m s ",   " Declination : d m s ", " Longitude : d m s ",
    " Latitude : d m s ",   " Azimuth : d m s ", " Height : d m s ",      " Zenith Distance : d m s ",
};

void coordItem(CALCSTATE& s, int item)
{
    if (item < 1 || item > 8)
        return;
    long double v = 0;
    if (INPUTWINDOW(s, 23, 4 + item, COORDTITLES[item - 1]).empty() || !ENTERANGLE(s.S, v))
        return;
    switch (item) {
    case 1:
        s.HANGLE = v;
        break;
    case 2:
        s.RA = withinTurn(v, HOURSPERTURN);
        break;
    case 3:
        s.DECL = v;
        break;
    case 4:
        s.ELONG = withinTurn(v, DEGREESPERTURN);
        break;
    case 5:
        s.ELAT = v;
        break;
    case 6:
        s.AZIMUT = v;
        break;
    case 7:
        s.HI = v;
        s.Z = 90 - s.HI;
        break;
    case 8:
        s.Z = v;
        s.HI = 90 - s.Z;
        break;
    }
    // The position is turned into RA and DECL at the moment of entry.
    if (s.RTFLAG)
        READCLOCK(s);
    switch (item) {
    case 1:
        EQ1(s);
        break;
    case 2:
    case 3:
        EQ2(s);
        break;
    case 4:
    case 5:
        ECL(s);
        break;
    default:
        HOR(s);
        break;
    }
    WRCOORD(s);
}

}  // namespace

void WRCOORD(CALCSTATE& s)
{
    MENUVALUE(s, 33, 1, FMTHOURS(s.HANGLE, 3));
    MENUVALUE(s, 33, 2, FMTHOURS(s.RA, 3));
    MENUVALUE(s, 33, 3, FMTSDEG(s.DECL, 2));
    // Here the ecliptic longitude carries a sign character; the main screen's does not.
    MENUVALUE(s, 32, 4, FMTSDEG(s.ELONG, 3));
    MENUVALUE(s, 33, 5, FMTSDEG(s.ELAT, 2));
    MENUVALUE(s, 32, 6, FMTSDEG(s.AZIMUT, 3));
    MENUVALUE(s, 33, 7, FMTSDEG(s.HI, 2));
    MENUVALUE(s, 33, 8, FMTDEG(s.Z, 3));
}

void COORD(CALCSTATE& s)
{
    const MENUDEF m{21, 3, 50, 11, "  Coordinates  ", {std::begin(COORDLABELS), std::end(COORDLABELS)}, 9, 8};
    MENUFRAME(
        s, m, [&s] { WRCOORD(s); }, [&s](int item) { coordItem(s, item); });
    // Each entry has already run its chain, so no EQ2 here.
    WRITEDATE(s);
    WRITECOORD(s);
}

// ---- Other

namespace {

constexpr std::string_view OTHERLABELS[] = {
    "    Precesion            ", " From Year               ", " To Year                 ", " Right Ascention         ",
    " Declination             ", " New R.A.                ", " New D.                  ", "                         ",
    "    Efimerides of Star   ", " Period                  ", " Epoch                   ", " Phase                   ",
    "                         ", " Sunrise                 ", " Sunset                  ",
};

// The Other menu's own values while it is open: the star's position at the
// epoch FROMYEAR, from which every precession starts.
struct OLDPOS {
    long double OLDRA = 0;    // right ascension at FROMYEAR, hours
    long double OLDDECL = 0;  // declination at FROMYEAR, degrees
};

void writePrecession(CALCSTATE& s, const OLDPOS& o)
{
    MENUVALUE(s, 38, 2, FMTREAL(s.FROMYEAR, 10, 2));
    MENUVALUE(s, 38, 3, FMTREAL(s.TOYEAR, 10, 2));
    MENUVALUE(s, 33, 4, FMTHOURS(o.OLDRA, 3));
    MENUVALUE(s, 33, 5, FMTSDEG(o.OLDDECL, 2));
    MENUVALUE(s, 33, 6, FMTHOURS(s.RA, 3));
    MENUVALUE(s, 33, 7, FMTSDEG(s.DECL, 2));
}

// The position at FROMYEAR, precessed to TOYEAR, becomes the star's position;
// the old position itself never moves.
void PREC(CALCSTATE& s, const OLDPOS& o)
{
    astrolib::PR(s.FROMYEAR, s.TOYEAR, o.OLDRA, o.OLDDECL, s.RA, s.DECL);
    writePrecession(s, o);
}

void EPHIM(CALCSTATE& s)
{
    MENUVALUE(s, 38, 10, FMTREAL(s.PERIOD, 10, 5));
    MENUVALUE(s, 33, 11, FMTREAL(s.EPOCH, 15, 5));
    MENUVALUE(s, 37, 12, FMTREAL(PHASE(s.JD, s.EPOCH, s.PERIOD), 11, 8));
}

void SUN(CALCSTATE& s)
{
    long double rise = 0, set = 0;
    astrolib::SUNRISEANDSET(static_cast<std::uint16_t>(s.YEAR), static_cast<std::uint16_t>(s.MONTH),
                            static_cast<std::uint16_t>(s.DAY), rise, set, s.ZTC);
    MENUVALUE(s, 34, 14, FMTHOURS(wrapDay(rise), 2));
    MENUVALUE(s, 34, 15, FMTHOURS(wrapDay(set), 2));
}

// One decimal number typed into an input window; false when the line is
// empty or is not a usable number, and then nothing changes.
bool enterNumber(CALCSTATE& s, int y, std::string_view title, long double limit, long double& value)
{
    long double v = 0;
    if (INPUTWINDOW(s, 32, y, title).empty() || !STRTOREAL(s.S, v) || std::fabs(v) > limit)
        return false;
    value = v;
    return true;
}

void otherItem(CALCSTATE& s, OLDPOS& o, int item)
{
    // The ephemeris is a Julian date and a period in days: any finite number
    // is harmless there.
    constexpr long double ANY = HUGE_VALL;
    switch (item) {
    case 2:
        if (enterNumber(s, 6, " Epoch : yyyy.yy ", ENTRYLIMIT, s.FROMYEAR))
            PREC(s, o);
        break;
    case 3:
        if (enterNumber(s, 7, " Epoch : yyyy.yy ", ENTRYLIMIT, s.TOYEAR))
            PREC(s, o);
        break;
    case 4:
        if (!INPUTWINDOW(s, 32, 8, " Old R.A. : h m s ").empty() && ENTERANGLE(s.S, o.OLDRA)) {
            o.OLDRA = withinTurn(o.OLDRA, HOURSPERTURN);
            PREC(s, o);
        }
        break;
    case 5:
        if (!INPUTWINDOW(s, 32, 9, " Old D. : d m s ").empty() && ENTERANGLE(s.S, o.OLDDECL))
            PREC(s, o);
        break;
    case 10:
        if (enterNumber(s, 14, " Period : [days] ", ANY, s.PERIOD))
            EPHIM(s);
        break;
    case 11:
        if (enterNumber(s, 15, " Epoch : [JD] ", ANY, s.EPOCH))
            EPHIM(s);
        break;
    default:
        break;  // headers, the blank row, the new position and the phase
    }
}

}  // namespace

void OTHER(CALCSTATE& s)
{
    OLDPOS o;
    const MENUDEF m{30, 3, 50, 18, "  Other  ", {std::begin(OTHERLABELS), std::end(OTHERLABELS)}, 16, 12};
    MENUFRAME(
        s, m,
        [&s, &o] {
            // The star's position carried back to FROMYEAR (equal to it when
            // the two epochs are equal, as at start).
            astrolib::PR(s.TOYEAR, s.FROMYEAR, s.RA, s.DECL, o.OLDRA, o.OLDDECL);
            writePrecession(s, o);
            EPHIM(s);
            SUN(s);
        },
        [&s, &o](int item) { otherItem(s, o, item); });
    // A precession may have replaced RA and DECL: the main screen shows the
    // new position at once, also with real-time mode off.
    if (s.RTFLAG)
        READCLOCK(s);
    REFRESH(s);
}

}  // namespace kelvaris
