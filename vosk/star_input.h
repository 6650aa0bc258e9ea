// Star input: a star typed by hand with its coordinates checked, a
// catalogue opened and counted, and a star chosen by its position in it.
#pragma once

#include "vosk/vosk.h"

namespace vosk {

// The hand-entry dialogue (menu key C). True, with star filled, when the
// observer confirms it.
bool enterStarByHand(VOSK& v, TARGETSTAR& star);

// The coordinate dialogue inside the current window, after the star name.
void ENTERCOORD(VOSK& v, double& ra_hours, double& dec_deg, double& equinox);

// Asks for a catalogue name and opens it (menu key O); on failure the
// catalogue that was open before is opened again.
void OPENCATALOGUE(VOSK& v);

// Opens the catalogue named on the command line; on failure the bell, the
// message and a key.
void openCatalogueAtStart(VOSK& v, const std::string& name);

// Asks for a position in the open catalogue, reads that star and asks for
// confirmation (menu key F). True, with star filled, on Y.
bool CHOOSESTAR(VOSK& v, TARGETSTAR& star);

}  // namespace vosk
