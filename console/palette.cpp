/*
 * Splits an attribute byte into fields, then keeps its colours or reduces them to style flags.
 */
#include "console/palette.h"

namespace console {

Style styleOf(std::uint8_t attr, Palette palette)
{
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    Style s;
    s.blink = (attr & 0x80) != 0;
    if (palette == Palette::COLOUR) {
        s.fg = fg;
        s.bg = bg;
        return s;
    }
    s.bold = (fg & 8) != 0;
    // A background rules out the underline: 0x19 is reversed only, though its foreground 9 masks
    // to blue.
    if (bg != 0)
        s.reverse = true;
    else if ((fg & 7) == colour::BLUE)
        s.underline = true;
    if (palette == Palette::NIGHT) {
        s.fg = s.bold ? colour::LIGHT_RED : colour::RED;
        s.bg = colour::BLACK;
    }
    return s;
}

}  // namespace console
