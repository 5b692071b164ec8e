/*
 * Checks the two links of the main window under the mouse: colour and cursor on entering and
 * leaving, and the address opened by a click. Mouse events are sent straight to the labels, and a
 * WebLinksRecorder collects the opened addresses for comparison.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "tests/app/FormMainUnderTest.h"
#include "tests/support/WebLinksRecorder.h"

namespace {

// A label draws its text in the WindowText role, so this is the colour the user sees.
QColor colourOf(const QWidget& link) {
    return link.palette().color(QPalette::WindowText);
}

// sendEvent handles the event before it returns, so the colour can be checked on the next line and
// the real pointer plays no part.
void moveOver(QWidget& link) {
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), link.mapToGlobal(QPointF(4, 4)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&link, &move);
}

void leave(QWidget& link) {
    QEvent leaving(QEvent::Leave);
    QApplication::sendEvent(&link, &leaving);
}

TEST(InfoLinks, TheMouseColoursALinkAndAClickOpensTheAddressOfItsTag) {
    // Declared before the fixture, so it outlives the window that opens links.
    testing_support::WebLinksRecorder browser;
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    window.show();
    auto* site = window.component<QLabel>(QStringLiteral("StaticTextInternet"));
    const struct {
        const char* name;
        QString address;
    } rows[] = {{"StaticTextInternet", QStringLiteral("https://example.org/velmor/")},
                {"LabelUpgradeLink", QStringLiteral("https://example.org/velmor/updates/")}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* link = window.component<QLabel>(QString::fromLatin1(row.name));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(colourOf(*link), QColor(0, 0, 255));
        EXPECT_TRUE(link->font().underline());

        moveOver(*link);
        EXPECT_EQ(colourOf(*link), QColor(255, 0, 0));
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        leave(*link);
        EXPECT_EQ(colourOf(*link), QColor(0, 0, 255));
        EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);

        // The site link keeps red under the mouse until either link is clicked.
        moveOver(*site);
        ASSERT_EQ(colourOf(*site), QColor(255, 0, 0));
        // Drops the previous row's address, so exactly one opening per click is required.
        browser.opened.clear();
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(browser.opened, QStringList{row.address});
        // In the second row the click lands on the other label, yet the site link must be reset as
        // well.
        EXPECT_EQ(colourOf(*site), QColor(0, 0, 255));
        EXPECT_EQ(site->cursor().shape(), Qt::ArrowCursor);
    }
}

}  // namespace
