// For the tests: stars for hand-made events, alive as long as the test program.
#pragma once

#include "minima/event.h"

#include <string_view>

namespace minima {

inline const EVENTSTAR* testStar(std::string_view name, float priority = 1, float raJ2000_deg = 0, float decJ2000_deg = 0)
{
    static STARPOOL pool;
    return pool.add(name, raJ2000_deg, decJ2000_deg, priority);
}

}  // namespace minima
