/*
 * Checks the conversion between the program's TColor numbers and QColor in both directions, and
 * that system colours are looked up in the palette passed in.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QPalette>

#include "platform/Colour.h"
#include "platform/gui/ColourConversion.h"

namespace {

using namespace platform;

TEST(Colour, ProgramValuesAndQtColoursConvertBothWays) {
    struct Case {
        TColor value;
        QColor colour;
    };
    // A TColor holds red in its lowest byte, then green, then blue, so 0x00123456 is red 0x56,
    // green 0x34 and blue 0x12.
    const Case cases[] = {{clRed, QColor(255, 0, 0)},
                          {clBlue, QColor(0, 0, 255)},
                          {clYellow, QColor(255, 255, 0)},
                          {kAccentColour, QColor(225, 31, 38)},
                          {0x00123456, QColor(0x56, 0x34, 0x12)}};
    for (const Case& c : cases) {
        EXPECT_EQ(gui::toQColor(c.value), c.colour) << std::hex << c.value;
        EXPECT_EQ(gui::fromQColor(c.colour), c.value) << std::hex << c.value;
    }
}

TEST(Colour, SystemColoursComeFromThePalette) {
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Dark, QColor(4, 5, 6));
    EXPECT_EQ(gui::toQColor(clBtnFace, palette), QColor(1, 2, 3));
    EXPECT_EQ(gui::toQColor(clBtnShadow, palette), QColor(4, 5, 6));
    // clNone has no palette entry set here; it must come out fully transparent.
    EXPECT_EQ(gui::toQColor(clNone, palette).alpha(), 0);
}

}  // namespace
