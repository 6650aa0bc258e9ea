// The live pointing display: the readings to set on the telescope's wheels
// and the star's and the Sun's situation, refreshed on every tick of the
// clock, in computer time or in a manual time stepped by keys.
#pragma once

#include "vosk/vosk.h"

namespace vosk {

// Title of the time box in manual time (at most 15 characters).
inline constexpr const char* MANUAL_TIME_TITLE = "MANUAL TIME";

// Runs the display for the star until Esc in computer time; then the star
// is the last star.
void LIVEDISPLAY(VOSK& v, const TARGETSTAR& star);

}  // namespace vosk
