/*
 * Checks the resolution field as the user meets it: its unit label and background shape, the
 * pixels painted around it, and the limit applied to a typed value. The window is shown, activated
 * and switched to the sub-page first, because visibility, grabbing and keyboard focus all depend
 * on that.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "controls/entry/numeric/NumericEdit.h"
#include "controls/skin/SkinShape.h"
#include "platform/text/FormatSettings.h"
#include "tests/app/FormMainUnderTest.h"

namespace {

TEST(OscilloscopePage, TheResolutionIsANumericFieldWithItsUnitOnTheShape) {
    const platform::ScopedFormatSettings point({u'.', u','});
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    window.show();
    QApplication::setActiveWindow(&window);
    window.PageControlModel().setCurrentWidget(window.component(QStringLiteral("TabSheet313")));
    window.component<QTabWidget>(QStringLiteral("PageControlZul313N"))
        ->setCurrentWidget(window.component(QStringLiteral("TabOscilloscopio")));

    auto* edit = window.component<controls::TNumericEdit>(QStringLiteral("EditResolution"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), u"5");
    controls::AutoSizeLabel* unit = edit->UnitLabel();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Caption(), u"msec");
    EXPECT_TRUE(unit->isVisible());
    controls::SkinShape* shape = edit->BackShape();
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->isVisible());
    EXPECT_TRUE(shape->geometry().contains(unit->geometry()));
    EXPECT_TRUE(shape->geometry().contains(edit->geometry()));
    // What the user sees: the accent margin round the field, and white text on the accent.
    QWidget* page = edit->parentWidget();
    // Edit and label geometries are in the parent's coordinates, so they index straight into the
    // parent's grabbed image.
    const QImage image = page->grab().toImage();
    const QColor accent(225, 31, 38);
    EXPECT_EQ(image.pixelColor(edit->x() + 10, edit->y() - 1), accent);
    EXPECT_EQ(image.pixelColor(unit->geometry().right() + 4, unit->geometry().center().y()),
              accent);
    int white = 0;
    // Scans the label's middle row for text pixels. The accent's lightness is (225 + 31) / 2 =
    // 128, so the background never passes the threshold of 200.
    for (int x = unit->x(); x <= unit->geometry().right(); ++x)
        white += image.pixelColor(x, unit->geometry().center().y()).lightness() > 200;
    EXPECT_GT(white, 0);

    edit->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(edit->hasFocus());
    // Typing then replaces the "5" instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("700"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Return commits the entry, and 700 is cut to the upper limit of 600 in both text and value.
    EXPECT_EQ(edit->text(), u"600");
    EXPECT_EQ(edit->GetValue(), 600);
}

}  // namespace
