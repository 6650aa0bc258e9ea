// The screens of the start and the parameters view: the title screen with
// its running clock and the zone question, and VIEW Local Parameters.
#pragma once

#include "vosk/vosk.h"

namespace vosk {

// Title screen, then the zone question until it is answered; sets params.zone.
void titleScreen(VOSK& v);

// The parameters screen; returns after a key.
void VIEWPARAMS(VOSK& v);

}  // namespace vosk
