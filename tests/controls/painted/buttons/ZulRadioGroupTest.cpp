/*
 * Checks where a painted radio group puts its buttons, which item a click at a given height
 * selects, when that click is reported and what is drawn on a button. Each test gets a fresh group
 * inside a host widget from the fixture; clicks go in as mouse events, and drawing is read back
 * from an image of the group over its host. Clicks, button rectangles and pixels all use the
 * group's own coordinates, not the host's.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "controls/painted/buttons/ZulRadioGroup.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using controls::TPicture;
using controls::TZulRadioGroup;
using painting_fixtures::Host;
using painting_fixtures::sameColour;
using painting_fixtures::solidPicture;

const QColor kOn(220, 30, 30);
const QColor kOff(30, 200, 30);

// A group of four items, 200 × 100, in the tests' 12-pixel font.
class RadioGroup : public testing::Test {
protected:
    RadioGroup() : host(QSize(300, 160)) {
        group = new TZulRadioGroup(&host);
        group->setGeometry(20, 20, 200, 100);
        group->SetItems({QStringLiteral("Off"), QStringLiteral("Low"), QStringLiteral("Mid"),
                         QStringLiteral("High")});
        host.show();
        // A widget has the focus only while its window is the active one, so the focus check below
        // depends on this call.
        QApplication::setActiveWindow(&host);
    }

    // x = 195 is far right of the 12-pixel buttons, so the height alone decides which item is hit.
    void clickAt(int y) { QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(195, y)); }

    Host host;
    TZulRadioGroup* group = nullptr;
};

TEST_F(RadioGroup, SpreadsItsItemsEvenlyDownItsHeight) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(group->ButtonRect(i), QRect(8, 20 * (i + 1), 12, 12)) << i;
    group->SetColumns(2);
    EXPECT_EQ(group->ButtonRect(1), QRect(8, 40, 12, 12));
    // Item 2 moves right by 95 but keeps the top of 60 it had in a single column; a second column
    // does not start again at 20.
    EXPECT_EQ(group->ButtonRect(2), QRect(8 + 95, 60, 12, 12)) << "second column, same top";
}

// Item i's band runs from its top − 6 + 4 to its top + 6 + 6 for a 12-pixel font.
TEST_F(RadioGroup, AClickChecksTheLastItemWhoseBandHoldsItsHeight) {
    struct Case {
        int height;
        int y;
        int checked;
    };
    const Case cases[] = {
        {100, 18, 0},
        {100, 32, 0},
        {100, 17, -1},
        {100, 33, -1},
        {100, 79, 3},
        {100, 92, 3},
        {100, 93, -1},
        // Tops 6, 12, 18, 24: the bands overlap and the last item holding y wins.
        {30, 4, 0},
        {30, 10, 1},
        {30, 17, 2},
        {30, 29, 3},
    };
    for (const Case& c : cases) {
        // Clearing the selection first makes a miss read as -1 instead of the previous case's
        // item.
        group->SetItemIndex(-1);
        group->resize(200, c.height);
        clickAt(c.y);
        EXPECT_EQ(group->ItemIndex(), c.checked) << "height " << c.height << ", y " << c.y;
    }
}

TEST_F(RadioGroup, TakesTheFocusAndReportsOnlyAChangedItem) {
    int clicks = 0;
    group->OnClick = [&] { ++clicks; };
    clickAt(45);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->hasFocus());
    clickAt(45);
    // Height 5 lies above the first band, which starts at 18, so the click neither clears the
    // selection nor calls OnClick.
    clickAt(5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(group->ItemIndex(), 1);
}

TEST_F(RadioGroup, DrawsBitmapPicturesOrElseTheStandardMark) {
    group->SetItemIndex(1);
    group->SetPictureChecked(solidPicture(QSize(10, 10), kOn, TPicture::Kind::Bitmap));
    group->SetPictureNotChecked(solidPicture(QSize(10, 10), kOff, TPicture::Kind::Bitmap));
    QImage image = host.grabUnder(*group);
    // A 10-pixel picture lies at the button's left, its middle at the button's.
    EXPECT_TRUE(sameColour(image.pixel(8, 21), kOff));
    EXPECT_TRUE(sameColour(image.pixel(17, 30), kOff));
    EXPECT_TRUE(sameColour(image.pixel(12, 46), kOn));
    EXPECT_TRUE(sameColour(image.pixel(12, 86), kOff));

    // A picture that is no bitmap counts as empty.
    group->SetPictureNotChecked(solidPicture(QSize(10, 10), kOff, TPicture::Kind::PngImage));
    image = host.grabUnder(*group);
    EXPECT_TRUE(sameColour(image.pixel(12, 46), kOn));
    int marked = 0;
    for (int y = 20; y < 32; ++y)
        for (int x = 8; x < 20; ++x) {
            EXPECT_FALSE(sameColour(image.pixel(x, y), kOff, 10)) << x << ", " << y;
            marked += !sameColour(image.pixel(x, y), Host::kColour, 10);
        }
    EXPECT_GT(marked, 20) << "the style's radio mark";
}

}  // namespace
