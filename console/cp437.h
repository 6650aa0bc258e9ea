// Code page 437 and Unicode: the glyph the terminal shows for each screen
// byte, and the byte a typed Unicode character stands for.
#pragma once

#include <cstdint>

namespace console {

// The glyph of a screen byte. Bytes 1-31 and 127 are the PC's picture
// characters (smileys, arrows, the house), not control codes; byte 0 and
// byte 255 show as blanks (255 as a no-break space).
char32_t cp437ToUnicode(std::uint8_t ch);

// The byte 32-126 or 128-255 whose glyph is c, or -1 when there is none.
// Plain ASCII maps to itself. The picture glyphs of bytes 1-31 and 127 give
// -1, because as key codes those bytes are control keys.
int unicodeToCp437(char32_t c);

}  // namespace console
