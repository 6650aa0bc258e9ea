// Decoding of terminal key sequences into PC key codes, and the code page
// 437 glyph table the terminal draws with.
#include "console/key_decoder.h"

#include "console/console.h"
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace console {
namespace {

// Feeds the bytes, then the escape wait runs out.
std::vector<int> decode(std::string_view bytes)
{
    KeyDecoder d;
    std::deque<int> out;
    for (char c : bytes)
        d.feed(static_cast<std::uint8_t>(c), out);
    d.timeout(out);
    return {out.begin(), out.end()};
}

std::vector<int> ext(int scan) { return {key::EXTENDED, scan}; }

TEST(KeyDecoder, SequencesGiveTheirPcCodes)
{
    struct Case {
        const char* bytes;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"\x1b[A", ext(key::UP)},          {"\x1b[B", ext(key::DOWN)},
        {"\x1b[C", ext(key::RIGHT)},       {"\x1b[D", ext(key::LEFT)},
        {"\x1bOA", ext(key::UP)},          {"\x1bOD", ext(key::LEFT)},  // application cursor mode
        {"\x1b[H", ext(key::HOME)},        {"\x1b[F", ext(key::END)},
        {"\x1bOH", ext(key::HOME)},        {"\x1bOF", ext(key::END)},
        {"\x1b[1~", ext(key::HOME)},       {"\x1b[4~", ext(key::END)},     // screen, tmux, Linux console
        {"\x1b[7~", ext(key::HOME)},       {"\x1b[8~", ext(key::END)},     // rxvt
        {"\x1b[2~", ext(key::INSERT)},     {"\x1b[3~", ext(key::DELETE)},
        {"\x1b[5~", ext(key::PAGE_UP)},    {"\x1b[6~", ext(key::PAGE_DOWN)},
        {"\x1bOP", ext(59)},               {"\x1bOS", ext(62)},            // F1, F4 (xterm)
        {"\x1b[11~", ext(59)},             {"\x1b[15~", ext(63)},          // F1, F5 (rxvt, xterm)
        {"\x1b[17~", ext(64)},             {"\x1b[21~", ext(68)},          // F6, F10
        {"\x1b[[A", ext(59)},              {"\x1b[[E", ext(63)},           // F1, F5 (Linux console)
        {"\x1b[1;5A", ext(key::UP)},       {"\x1b[5;2~", ext(key::PAGE_UP)},  // with Ctrl / Shift
        {"\x1b[1;2P", ext(59)},
        {"\r", {key::ENTER}},              {"\n", {key::ENTER}},
        {"\x7f", {key::BACKSPACE}},        {"\b", {key::BACKSPACE}},
        {"\t", {key::TAB}},                {"q", {'q'}},
        {"\x1b", {key::ESC}},              // a lone Esc, told by the wait running out
        {"\x1b\x1b[A", {key::ESC, 0, key::UP}},
        {"\x1bx", {key::ESC, 'x'}},        // Alt+x
        {"\x1b[23~", {}},                  // F11: not a key of the programs
        {"\x1b[Z", {}},                    // Shift+Tab
        {"\x1b[200~", {}},                 // bracketed paste marker
        {"\x1b[", {}},                     // cut short: dropped, nothing invented
        {"\x1b[1\x1b[A", ext(key::UP)},      // cut short by the next sequence
        {"\x1bO\x1b[B", ext(key::DOWN)},
        {"\xc3\xa9", {0x82}},              // e acute
        {"\xc2\xb0", {0xF8}},              // degree sign
        {"\xe2\x95\x94", {0xC9}},          // double top-left corner
        {"\xe2\x82\xac", {}},              // euro sign: not in code page 437
        {"\xc3", {}},                      // cut short
        {"\xc3z", {'z'}},                  // broken character, next byte kept
        {"\xa9z", {'z'}},                  // stray continuation byte
        {"ab\x1b[Bc", {'a', 'b', 0, key::DOWN, 'c'}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* p = c.bytes; *p; ++p)
            shown += (*p == '\x1b') ? std::string("ESC") : std::string(1, *p);
        EXPECT_EQ(decode(c.bytes), c.keys) << "bytes " << shown;
    }
}

TEST(KeyDecoder, PendingUntilTheSequenceEnds)
{
    KeyDecoder d;
    std::deque<int> out;
    d.feed(0x1b, out);
    EXPECT_TRUE(d.pending());
    d.feed('[', out);
    d.feed('6', out);
    EXPECT_TRUE(d.pending());
    EXPECT_TRUE(out.empty());
    d.feed('~', out);
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), ext(key::PAGE_DOWN));
}

TEST(Cp437, GlyphTable)
{
    struct Case {
        std::uint8_t byte;
        char32_t glyph;
    };
    const Case cases[] = {
        {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xBB, U'\u2557'}, {0xBA, U'\u2551'},
        {0xC8, U'\u255A'}, {0xBC, U'\u255D'}, {0xDA, U'\u250C'}, {0xC4, U'\u2500'},
        {0xBF, U'\u2510'}, {0xB3, U'\u2502'}, {0xC0, U'\u2514'}, {0xD9, U'\u2518'},
        {0xF8, U'\u00B0'}, {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0x1A, U'\u2192'},
        {0x1B, U'\u2190'}, {0x80, U'\u00C7'}, {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'},
        {0xDB, U'\u2588'}, {0xB0, U'\u2591'}, {0xFE, U'\u25A0'}, {0x7F, U'\u2302'},
        {0x01, U'\u263A'}, {'A', U'A'},      {0x00, U' '},      {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph) << "byte " << int(c.byte);

    // Every byte from 1 to 255 has its own glyph, and every glyph a typed
    // character can carry maps back to its byte.
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) {
        const char32_t g = cp437ToUnicode(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(g).second) << "byte " << b << " repeats a glyph";
        if (b >= 32 && b != 127) {
            EXPECT_EQ(unicodeToCp437(g), b);
        }
    }
    EXPECT_EQ(unicodeToCp437(U'\u263A'), -1);
    EXPECT_EQ(unicodeToCp437(U'\t'), -1);
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);
}

TEST(Cp437, Utf8OfScreenBytes)
{
    // one, two and three bytes of UTF-8: A, the degree sign, the double line
    EXPECT_EQ(cp437ToUtf8("A\xF8\xCD"), "A\xC2\xB0\xE2\x95\x90");
    EXPECT_EQ(cp437ToUtf8(std::string_view("\x01\x00", 2)), "\xE2\x98\xBA ");
    EXPECT_EQ(cp437ToUtf8(""), "");
}

}  // namespace
}  // namespace console
