/*
 * Tests the small value panel inside the 3-D map view: where it sits, how Enter opens and closes
 * it, and how a typed value reaches the selected cells. Enter on the view shows the panel with the
 * focus in its entry. Enter there or OK applies the number in the chosen mode, Cancel drops it,
 * and either way the focus returns to the view. Without a matrix, applying leaves the panel open.
 */
#include <QPushButton>
#include <QRadioButton>

#include "controls/entry/numeric/NumericEdit.h"
#include "controls/map3d/Map3DValuePanel.h"
#include "tests/controls/map3d/Zul3DMapFixture.h"
#include "tests/support/ScriptedDialogs.h"

using namespace controls;

TEST_F(Zul3DMapTest, PanelStartsHiddenAndStaysInTheBottomRightCorner) {
    testing_support::ScriptedDialogs dialogs;
    showActive();
    EXPECT_TRUE(dialogs.shown().empty());
    Map3DValuePanel& panel = view->ValuePanel();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.size(), QSize(200, 142));
    for (const QSize size : {QSize(400, 300), QSize(250, 180), QSize(640, 480)}) {
        // The panel is 200 by 142, so a view of 250 by 180 puts it at (50, 38).
        view->setBounds(0, 0, size.width(), size.height());
        EXPECT_EQ(panel.pos(), QPoint(size.width() - 200, size.height() - 142)) << size.width();
    }
    EXPECT_EQ(panel.Absolute().text(), QStringLiteral("Assoluta"));
    EXPECT_TRUE(panel.Absolute().isChecked());
    EXPECT_EQ(panel.Cancel().text(), QStringLiteral("&Annulla"));
    EXPECT_EQ(panel.Ok().geometry(), QRect(10, 100, 80, 40));
}

TEST_F(Zul3DMapTest, EnterOpensThePanelOnTheEntryAndClosesIt) {
    showActive();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->ValuePanel().isHidden());
    EXPECT_TRUE(view->ValuePanel().Entry().hasFocus());
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(view->ValuePanel().isHidden());
    // With the flag off, Enter no longer opens the panel.
    view->EnableModPanel = false;
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(view->ValuePanel().isHidden());
}

TEST_F(Zul3DMapTest, EnterInTheEntryAppliesTheRoundedValueAndGivesTheFocusBack) {
    struct Row {
        const char* mode;
        double typed;
        double result;
    };
    // The first cell starts at 50: 10 percent more gives 55, and -1 relative gives 49. Halves
    // round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    const Row rows[] = {
        {"Percentuale", 10, 55}, {"Percentuale", -100, 0}, {"Relativa", -1, 49},
        {"Assoluta", 2.5, 3},    {"Assoluta", -2.5, -3},
    };
    showActive();
    for (const Row& row : rows) {
        // The second cell lies outside the selection and must keep its 7.
        auto m = matrix(2, 1, {50, 7});
        view->SetMatrix(m.get());
        QTest::keyClick(view, Qt::Key_Return);
        Map3DValuePanel& panel = view->ValuePanel();
        // The mode is picked by the text the user sees, so the table also ties the Italian
        // captions to what they do.
        for (QRadioButton* radio : {&panel.Absolute(), &panel.Relative(), &panel.Percent()}) {
            if (radio->text() == QLatin1String(row.mode))
                radio->setChecked(true);
        }
        TNumericEdit& entry = panel.Entry();
        entry.setText(QString::number(row.typed));
        QTest::keyClick(&entry, Qt::Key_Return);
        EXPECT_EQ(valuesOf(*m), (std::vector<double>{row.result, 7})) << row.mode << row.typed;
        EXPECT_TRUE(panel.isHidden());
        EXPECT_TRUE(view->hasFocus());
    }
}

TEST_F(Zul3DMapTest, OkAppliesAndCancelOnlyCloses) {
    showActive();
    auto m = matrix(2, 2, {1, 2, 3, 4});
    view->SetMatrix(m.get());
    // The selection covers just the first row, so OK changes 1 and 2 and leaves 3 and 4.
    view->SetSelection({1, 1, 2, 1});
    Map3DValuePanel& panel = view->ValuePanel();
    QTest::keyClick(view, Qt::Key_Return);
    panel.Entry().SetValue(8);
    QTest::mouseClick(&panel.Cancel(), Qt::LeftButton);
    EXPECT_EQ(valuesOf(*m), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Return);
    panel.Entry().SetValue(8);
    QTest::mouseClick(&panel.Ok(), Qt::LeftButton);
    EXPECT_EQ(valuesOf(*m), (std::vector<double>{8, 8, 3, 4}));
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(Zul3DMapTest, WithoutAMatrixThePanelStaysUntilCancelled) {
    showActive();
    Map3DValuePanel& panel = view->ValuePanel();
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(&panel.Entry(), Qt::Key_Return);
    EXPECT_FALSE(panel.isHidden());
    QTest::mouseClick(&panel.Ok(), Qt::LeftButton);
    EXPECT_FALSE(panel.isHidden());
    QTest::mouseClick(&panel.Cancel(), Qt::LeftButton);
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(Zul3DMapTest, KeysOnARadioButtonNeverReachTheView) {
    showActive();
    auto m = matrix(2, 2, {1, 2, 3, 4});
    view->SetMatrix(m.get());
    QTest::keyClick(view, Qt::Key_Return);
    QRadioButton& radio = view->ValuePanel().Relative();
    // Qt passes a key that a child ignores on to its parent, so W and Ctrl+Up have to be stopped
    // before they reach the view.
    radio.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(radio.hasFocus());
    const Map3DCamera before = view->Model().Camera();
    QTest::keyClick(&radio, Qt::Key_W);
    QTest::keyClick(&radio, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(view->Model().Camera().z, before.z);
    EXPECT_EQ(valuesOf(*m), (std::vector<double>{1, 2, 3, 4}));
}
