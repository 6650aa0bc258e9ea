// The program's key codes: an ordinary key is its character, an extended key
// (the console's 0 prefix) is 500 + its scan code.
#pragma once

#include "console/console.h"

namespace vosk::keycode {

constexpr int ENTER = console::key::ENTER;
constexpr int ESC = console::key::ESC;
constexpr int EXTENDED_BASE = 500;
constexpr int UP = EXTENDED_BASE + console::key::UP;                // 572
constexpr int PAGE_UP = EXTENDED_BASE + console::key::PAGE_UP;      // 573
constexpr int LEFT = EXTENDED_BASE + console::key::LEFT;            // 575
constexpr int RIGHT = EXTENDED_BASE + console::key::RIGHT;          // 577
constexpr int DOWN = EXTENDED_BASE + console::key::DOWN;            // 580
constexpr int PAGE_DOWN = EXTENDED_BASE + console::key::PAGE_DOWN;  // 581

}  // namespace vosk::keycode
