#include "core/eclipse.h"

#include "core/angles.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

// Phases of a secondary minimum closer than this to the primary are held here (fraction of the period).
constexpr double SECONDARY_PHASE_MIN = 0.1;
constexpr double SECONDARY_PHASE_MAX = 0.9;
// The eclipse may fill at most this fraction of the shortest interval between minima, so the
// descending branch of one minimum never overlaps the ascending branch of the other.
constexpr double ECLIPSE_SHARE_OF_INTERVAL = 0.95;
// The flat bottom may fill at most this fraction of the eclipse, leaving both branches visible.
constexpr double TOTALITY_SHARE_OF_ECLIPSE = 0.8;

}  // namespace

double HELDSECONDARYPHASE(double secondaryPhase)
{
    if (secondaryPhase == 0 || secondaryPhase == 1)
        return 0;
    return std::clamp(secondaryPhase, SECONDARY_PHASE_MIN, SECONDARY_PHASE_MAX);
}

ECLIPSEWINDOW ECLIPSEWINDOWS(double period_days, double eclipse_days, double totality_days, double secondaryPhase)
{
    ECLIPSEWINDOW w;
    w.secondaryPhase = HELDSECONDARYPHASE(secondaryPhase);
    w.hasSecondary = w.secondaryPhase != 0;
    const double e = w.secondaryPhase;
    const double interval_days = w.hasSecondary ? period_days * std::min(e, 1 - e) : period_days;
    const double eclipse = std::min(eclipse_days, ECLIPSE_SHARE_OF_INTERVAL * interval_days);
    const double totality = std::min(totality_days, TOTALITY_SHARE_OF_ECLIPSE * eclipse);
    w.halfEclipse_phase = eclipse / (2 * period_days);
    w.halfTotality_phase = totality / (2 * period_days);
    return w;
}

double PHASEOF(double jd, double epoch_jd, double period_days)
{
    const double x = (jd - epoch_jd) / period_days;
    if (!std::isfinite(x))
        return 0;  // a period so short the cycle count overflows: no phase to tell
    double phi = x - INTPART(x);
    if (phi < 0)
        phi += 1;
    if (phi >= 1)  // a tiny negative fraction rounded up to 1: that is the minimum
        phi = 0;
    return phi;
}

}  // namespace core
