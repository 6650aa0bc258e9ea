// How an attribute byte looks on the terminal under each palette. The
// programs choose their colour roles as attribute bytes (a colour set and a
// monochrome set); the palette decides how those bytes are drawn, so the
// night palette is one mapping here rather than a third set in every screen.
#pragma once

#include <cstdint>

namespace console {

enum class Palette {
    COLOUR,      // the attribute's own colours
    MONOCHROME,  // the monochrome adapter's rules, in the terminal's own colours
    // The monochrome rules drawn in reds on black, for the eyes' dark
    // adaptation at the telescope: dim red for plain cells, bright red for
    // bright ones, reverse video where the attribute has a background.
    NIGHT,
};

// Colour numbers of the PC text modes (not those of curses or ANSI).
namespace colour {
constexpr int DEFAULT = -1;  // the terminal's own foreground or background
constexpr int BLACK = 0;
constexpr int BLUE = 1;
constexpr int RED = 4;
constexpr int LIGHT_RED = 12;
}  // namespace colour

struct Style {
    int fg = colour::DEFAULT;  // 0..15 or colour::DEFAULT
    int bg = colour::DEFAULT;  // 0..7 or colour::DEFAULT
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    bool blink = false;
    bool operator==(const Style&) const = default;
};

// The look of an attribute byte (foreground in bits 0-3, background in bits
// 4-6, blink in bit 7). Under MONOCHROME and NIGHT a background means reverse
// video, a bright foreground means bold, and blue on black means underlined.
Style styleOf(std::uint8_t attr, Palette palette);

}  // namespace console
