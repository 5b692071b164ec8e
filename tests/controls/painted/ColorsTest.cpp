/*
 * Checks the conversion between packed TColor numbers and QColor in both directions. Plain values
 * carry red in the low byte, system colours are looked up in the palette passed in, and clNone
 * comes out fully transparent. Going back to a TColor drops the alpha.
 */
#include <gtest/gtest.h>

#include <QPalette>

#include "controls/painted/Colors.h"

namespace {

using namespace controls;

TEST(Colors, PlainValuesAreRedGreenBlueFromTheLowByteUp) {
    struct Case {
        TColor value;
        QColor colour;
    };
    // 2498529 is 0x261FE1: the low byte E1 is red 225, then 1F is green 31 and 26 is blue 38.
    const Case cases[] = {{clRed, QColor(255, 0, 0)},
                          {255, QColor(255, 0, 0)},
                          {2498529, QColor(225, 31, 38)},
                          {clGray, QColor(128, 128, 128)},
                          {8421504, QColor(128, 128, 128)},
                          {16777215, QColor(255, 255, 255)},
                          {clBlack, QColor(0, 0, 0)},
                          {clYellow, QColor(255, 255, 0)},
                          {clAqua, QColor(0, 255, 255)},
                          {clBlue, QColor(0, 0, 255)},
                          {0x00123456, QColor(0x56, 0x34, 0x12)}};
    for (const Case& c : cases) {
        EXPECT_EQ(fromTColor(c.value, QPalette()), c.colour) << c.value;
        EXPECT_EQ(toTColor(c.colour), c.value) << c.value;
        EXPECT_EQ(toTColor(fromTColor(c.value)), c.value) << c.value;
    }
}

TEST(Colors, SystemColoursFollowTheGivenPalette) {
    QPalette palette;
    // No two of the roles below share a colour, so a lookup that confuses them cannot pass by
    // chance.
    const QColor distinct[] = {QColor(1, 2, 3),    QColor(4, 5, 6),    QColor(7, 8, 9),
                               QColor(10, 11, 12), QColor(13, 14, 15), QColor(16, 17, 18),
                               QColor(19, 20, 21), QColor(22, 23, 24)};
    struct Case {
        TColor system;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    // Grey text comes from the disabled group, the others from the active one.
    const Case cases[] = {{clBtnFace, QPalette::Active, QPalette::Button},
                          {clBtnShadow, QPalette::Active, QPalette::Dark},
                          {clBtnText, QPalette::Active, QPalette::ButtonText},
                          {clWindow, QPalette::Active, QPalette::Base},
                          {clWindowText, QPalette::Active, QPalette::WindowText},
                          {clHighlight, QPalette::Active, QPalette::Highlight},
                          {clHighlightText, QPalette::Active, QPalette::HighlightedText},
                          {clGrayText, QPalette::Disabled, QPalette::Text}};
    // The palette is filled completely before the first lookup, and the counter restarts so that
    // both loops pair the same case with the same colour.
    int next = 0;
    for (const Case& c : cases)
        palette.setColor(c.group, c.role, distinct[next++]);
    next = 0;
    for (const Case& c : cases)
        EXPECT_EQ(fromTColor(c.system, palette), distinct[next++]) << std::hex << c.system;
}

TEST(Colors, AlphaIsDroppedAndNoneIsTransparent) {
    EXPECT_EQ(toTColor(QColor(225, 31, 38, 10)), 2498529u);
    EXPECT_EQ(fromTColor(clNone, QPalette()).alpha(), 0);
}

}  // namespace
