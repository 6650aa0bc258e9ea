// A small screen that shows what the console can do: frames, colours, code
// page 437 glyphs, a clock field redrawn every second and the codes of the
// keys pressed. Used by console_demo and by the terminal checks.
#pragma once

#include "console/console.h"

namespace console {

// Runs until q or Q is pressed.
void runDemo(Console& con);

}  // namespace console
