// The eclipse rules of an eclipsing binary, shared by every program: the
// windows of the minima in phase units and the phase of an instant. Each
// program turns them into its own marks.
#pragma once

namespace core {

// Eclipse windows in phase units (fractions of the period) from the catalogue's plain numbers: the secondary
// phase held in [0.1, 0.9] (0, or exactly 1, means no secondary), the eclipse duration limited to 0.95 of the
// shortest interval between minima, the totality to 0.8 of the eclipse duration, both halved.
struct ECLIPSEWINDOW {
    double halfEclipse_phase;   // half the eclipse duration / period
    double halfTotality_phase;  // half the totality / period
    double secondaryPhase;      // phase of the secondary minimum, valid when hasSecondary
    bool hasSecondary;
};
// period_days > 0; eclipse_days and totality_days as given (the programs make them absolute first).
ECLIPSEWINDOW ECLIPSEWINDOWS(double period_days, double eclipse_days, double totality_days, double secondaryPhase);

// The secondary phase as the windows use it: 0 when there is none (0, or exactly 1), else held in [0.1, 0.9].
double HELDSECONDARYPHASE(double secondaryPhase);

// The phase in [0, 1) of an instant for an epoch and a period (days > 0). A period so short that the count
// of cycles overflows gives 0.
double PHASEOF(double jd, double epoch_jd, double period_days);

}  // namespace core
