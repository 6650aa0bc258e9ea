// Code page 437 and Unicode: the glyph the terminal shows for each screen
// byte, and the byte a typed Unicode character stands for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The screen bytes of the glyphs the programs draw frames, lines and signs with.
namespace glyph {
constexpr char DOUBLE_HORIZONTAL = '\xCD';    // 205
constexpr char DOUBLE_VERTICAL = '\xBA';      // 186
constexpr char DOUBLE_TOP_LEFT = '\xC9';      // 201
constexpr char DOUBLE_TOP_RIGHT = '\xBB';     // 187
constexpr char DOUBLE_BOTTOM_LEFT = '\xC8';   // 200
constexpr char DOUBLE_BOTTOM_RIGHT = '\xBC';  // 188
constexpr char SINGLE_HORIZONTAL = '\xC4';    // 196
constexpr char DEGREE = '\xF8';               // 248
}  // namespace glyph

// The glyph of a screen byte. Bytes 1-31 and 127 are the PC's picture
// characters (smileys, arrows, the house), not control codes; byte 0 and
// byte 255 show as blanks (255 as a no-break space).
char32_t cp437ToUnicode(std::uint8_t ch);

// The glyphs of screen bytes as UTF-8 text, as a terminal shows them.
std::string cp437ToUtf8(std::string_view cp437);

// Appends the UTF-8 bytes of the character c to out.
void appendUtf8(std::string& out, char32_t c);

// The byte 32-126 or 128-255 whose glyph is c, or -1 when there is none.
// Plain ASCII maps to itself. The picture glyphs of bytes 1-31 and 127 give
// -1, because as key codes those bytes are control keys.
int unicodeToCp437(char32_t c);

}  // namespace console
