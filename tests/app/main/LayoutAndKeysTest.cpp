/*
 * Measures the main window's layout at two window sizes, then sends key events straight to one of
 * its edit fields. The layout test selects the pages, lets pending events run and compares widget
 * geometry with sums taken from the parents' own sizes, so no expected width is tied to one size.
 * The key test checks the text cursor after each key.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

#include "tests/app/FormMainUnderTest.h"

namespace {

class LayoutTest : public ::testing::TestWithParam<QSize> {};

TEST_P(LayoutTest, PlacesThePagesBehindTheBarAndCentresTheInformationPage) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    window.show();
    window.resize(GetParam());
    // Both the outer page and its sub-page are made current before the events run; Qt may leave a
    // page that was never shown with an outdated size.
    window.PageControlModel().setCurrentWidget(window.component(QStringLiteral("TabSheet313")));
    window.component<QTabWidget>(QStringLiteral("PageControlZul313N"))
        ->setCurrentWidget(window.component(QStringLiteral("TabOscilloscopio")));
    QApplication::processEvents();

    const QWidget* client = window.centralWidget();
    // The top is 70 - 18 - 3 = 49, and the height is the client's less 122: a client 700 high
    // gives 578, which leaves 73 pixels below.
    EXPECT_EQ(window.PageControlModel().geometry(),
              QRect(0, 70 - 18 - 3, client->width(), client->height() - (49 + 70) - 3));
    const QWidget* info = window.component(QStringLiteral("TabSheetInfo"));
    for (const char* name : {"LabelTitle", "LabelVersion", "PageControlProduct"}) {
        const QWidget* child = window.component(QString::fromLatin1(name));
        // Whole-number division puts an odd spare pixel on the right: 1001 around 600 gives x =
        // 200.
        EXPECT_EQ(child->x(), (info->width() - child->width()) / 2)
            << name << " " << info->width() << " " << child->width();
    }
    const QWidget* scope = window.component(QStringLiteral("TabOscilloscopio"));
    EXPECT_EQ(window.component(QStringLiteral("PanelChart"))->width(), scope->width() - 12);
    EXPECT_EQ(window.component(QStringLiteral("ChartDrt"))->width(), scope->width() - 12);
    const auto* scroll = window.component<QScrollArea>(QStringLiteral("ScrollBoxGraph"));
    EXPECT_EQ(scroll->geometry(), scope->rect());
    ASSERT_TRUE(scroll->widget());
    EXPECT_EQ(scroll->widget()->width(), scope->width());
    EXPECT_TRUE(scroll->widget()->isAncestorOf(window.component(QStringLiteral("PanelChart"))));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTest, ::testing::Values(QSize(1024, 768), QSize(1201, 901)));

TEST(KeyFilter, LeftAndRightNeverReachAControlOfTheWindow) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    window.show();
    auto* edit = window.component<QLineEdit>(QStringLiteral("EditResolution"));
    edit->setText(QStringLiteral("4000"));
    // From the middle of "4000" either arrow could move the cursor, to 1 or to 3.
    edit->setCursorPosition(2);
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        EXPECT_EQ(edit->cursorPosition(), 2);
    }
    // Home still works, so the field does receive keys and only the arrows are held back.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(edit, &home);
    EXPECT_EQ(edit->cursorPosition(), 0);
}

}  // namespace
