// The look of attribute bytes under the three palettes.
#include "console/palette.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace console {
namespace {

TEST(Palette, LooksOfTheAttributesTheProgramsUse)
{
    struct Case {
        std::uint8_t attr;
        Palette palette;
        Style expected;
    };
    using namespace colour;
    const Case cases[] = {
        // Colour: the attribute's own colours, blink from bit 7.
        {0x1E, Palette::COLOUR, {14, BLUE, false, false, false, false}},
        {0x8C, Palette::COLOUR, {LIGHT_RED, BLACK, false, false, false, true}},
        // Monochrome: the terminal's colours; bright is bold, a background is
        // reverse video, blue on black is underlined.
        {0x07, Palette::MONOCHROME, {DEFAULT, DEFAULT, false, false, false, false}},
        {0x0F, Palette::MONOCHROME, {DEFAULT, DEFAULT, true, false, false, false}},
        {0x70, Palette::MONOCHROME, {DEFAULT, DEFAULT, false, true, false, false}},
        {0x01, Palette::MONOCHROME, {DEFAULT, DEFAULT, false, false, true, false}},
        {0x19, Palette::MONOCHROME, {DEFAULT, DEFAULT, true, true, false, false}},
        // Night: the same rules in dim and bright red on black.
        {0x07, Palette::NIGHT, {RED, BLACK, false, false, false, false}},
        {0x0F, Palette::NIGHT, {LIGHT_RED, BLACK, true, false, false, false}},
        {0x70, Palette::NIGHT, {RED, BLACK, false, true, false, false}},
        {0x7F, Palette::NIGHT, {LIGHT_RED, BLACK, true, true, false, false}},
        {0x09, Palette::NIGHT, {LIGHT_RED, BLACK, true, false, true, false}},
        {0x1F, Palette::NIGHT, {LIGHT_RED, BLACK, true, true, false, false}},
        {0x82, Palette::NIGHT, {RED, BLACK, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "attribute 0x" << std::hex << int(c.attr) << " palette "
                                          << static_cast<int>(c.palette));
        EXPECT_EQ(styleOf(c.attr, c.palette), c.expected);
    }
}

// Every attribute at night is a red on black, and two attributes the
// monochrome rules draw differently are drawn differently at night too.
TEST(Palette, NightIsRedOnBlackAndKeepsTheMonochromeDistinctions)
{
    std::map<std::tuple<bool, bool, bool, bool>, Style> nightOfMono;
    for (int a = 0; a < 256; ++a) {
        const auto attr = static_cast<std::uint8_t>(a);
        const Style night = styleOf(attr, Palette::NIGHT);
        const Style mono = styleOf(attr, Palette::MONOCHROME);
        SCOPED_TRACE(::testing::Message() << "attribute " << a);
        EXPECT_TRUE(night.fg == colour::RED || night.fg == colour::LIGHT_RED);
        EXPECT_EQ(night.bg, colour::BLACK);
        const auto key = std::make_tuple(mono.bold, mono.reverse, mono.underline, mono.blink);
        const auto [it, fresh] = nightOfMono.emplace(key, night);
        if (!fresh) {
            EXPECT_EQ(it->second, night);
        }
    }
    std::map<std::tuple<int, bool, bool, bool, bool>, int> seen;
    for (const auto& [mono, night] : nightOfMono)
        ++seen[std::make_tuple(night.fg, night.bold, night.reverse, night.underline, night.blink)];
    EXPECT_EQ(seen.size(), nightOfMono.size());
}

}  // namespace
}  // namespace console
