// The main menu with its live clock, and the program loop around it.
#pragma once

#include "vosk/vosk.h"

namespace vosk {

// Shows the menu and runs the chosen actions until Q or Esc.
void mainMenu(VOSK& v);

}  // namespace vosk
