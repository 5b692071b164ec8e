/*
 * Drives a value field bound to one element of a vector on the simulated module. SetUp builds the
 * vector on the connection, makes it ready and binds the field to element 1. InitData then brings
 * the element into the text, and the Return key sends an accepted entry back, which the tests
 * count as element writes. Other tests look at rounding, key filtering and the layout of the skin
 * as the field is moved or restyled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "controls/entry/values/ValueEditEx2.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/text/FormatSettings.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/entry/EntryFixture.h"
#include "tests/support/BeepRecorder.h"
#include "tests/support/CategoryLog.h"
#include "tests/support/NumberOnModule.h"

namespace {

using controls::TValueEditEx2;
using protozul::Operation;

// A field at (100, 60, 96, 24) on a shown host, bound to element 1 of a four-element vector on
// the simulated module; its cells hold 10, 11, 12, 13.
class VectorElementEdit : public NumberOnModule,
                          public testing::WithParamInterface<platform::FormatSettings> {
protected:
    VectorElementEdit() : host(QSize(600, 400)), pinned(GetParam()) {
        edit = new TValueEditEx2(&host);
        edit->setBounds(100, 60, 96, 24);
        host.show();
        QApplication::setActiveWindow(&host);
    }

    // The base SetUp has to run first, as the connection used here comes from the base class. The
    // dimension is given before the vector is made ready, and the field is bound after that.
    void SetUp() override {
        NumberOnModule::SetUp();
        vector = std::make_unique<TZulVector>(nullptr, test_module::kVector);
        vector->SetConnection(&connection);
        vector->SetArrayDimension(4);
        ready(*vector);
        edit->SetValue(vector.get());
        edit->SetVectorIndex(1);
    }

    // Without this the field would die with the host, which is declared before the vector and so
    // destroyed after it, leaving the field bound to a vector already gone.
    void TearDown() override { delete edit; }

    // Expected texts are written with a point; under a comma setting "0.5" becomes "0,5".
    QString local(const QString& text) const {
        QString s = text;
        s.replace(u'.', GetParam().decimalSeparator);
        return s;
    }

    void typeInto(const QString& text) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        for (const QChar c : text)
            QTest::keyClick(edit, c.toLatin1());
    }

    int elementWrites() {
        int count = 0;
        for (const protozul::Call& call : transfers())
            count += call.operation == Operation::WriteElement;
        return count;
    }

    painting_fixtures::Host host;
    platform::ScopedFormatSettings pinned;
    testing_support::BeepRecorder beeps;
    std::unique_ptr<TZulVector> vector;
    TValueEditEx2* edit = nullptr;
};

TEST_P(VectorElementEdit, RefusesEntriesOutsideItsOwnLimits) {
    struct Case {
        double limitMin, limitMax;
        const char* typed;
        bool written;
    };
    // Both limits are themselves allowed. Equal limits switch the check off, so 150 passes with 0
    // to 0 and with 20 to 20.
    const Case cases[] = {
        {0, 100, "150", false}, {0, 100, "100", true}, {0, 100, "0", true},
        {0, 100, "-1", false},  {0, 0, "150", true},   {20, 20, "150", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limitMin << " to " << c.limitMax << ": " << c.typed);
        edit->SetLimitMin(c.limitMin);
        edit->SetLimitMax(c.limitMax);
        ASSERT_TRUE(edit->InitData());
        // Rows build on each other: the third leaves 0 in the element, so refusing -1 in the
        // fourth has to bring back "0".
        const double before = vector->GetDouble(1);
        library.log().clear();
        beeps.clear();
        // setText bypasses the key filter, which would have stopped the minus sign, so the limit
        // check at Return is what gets tested.
        edit->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(elementWrites(), c.written ? 1 : 0);
        EXPECT_EQ(int(beeps.beeps().size()), c.written ? 0 : 1);
        const double after = vector->GetDouble(1);
        EXPECT_EQ(after, c.written ? QString::fromLatin1(c.typed).toDouble() : before);
        if (!c.written) {
            EXPECT_EQ(edit->text(), local(QString::number(before)));
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
    }
}

TEST_P(VectorElementEdit, RoundsHalfWayValuesToTheEvenMultipleOfTheStepsDecimals) {
    struct Case {
        double precision, value, shown;
    };
    // The step counts through its power of ten and not as a multiple: 0.5 and 2 round to whole
    // numbers, 0.05 to tenths, 100 to hundreds. Ties go to the even digit, so 1250 at step 100
    // becomes 1200 and 1350 becomes 1400.
    const Case cases[] = {
        {0.5, 2.5, 2},     {0.5, 3.5, 4},     {0.5, 2.4, 2}, {0.1, 1.26, 1.3}, {0.1, 0.25, 0.2},
        {0.05, 1.26, 1.3}, {0.05, 0.35, 0.4}, {2, 2.5, 2},   {2, 7.5, 8},      {100, 1250, 1200},
        {100, 1350, 1400}, {100, 1234, 1200}, {0, 2.5, 2},   {0, 3.5, 4},      {0, -2.5, -2},
    };
    for (const Case& c : cases) {
        edit->SetPrecision(c.precision);
        EXPECT_DOUBLE_EQ(edit->RoundToPrecision(c.value), c.shown) << c.precision << " " << c.value;
    }
}

TEST_P(VectorElementEdit, ShowsTheElementRoundedToTheStep) {
    // The factor 0.5 turns cell 5 into 2.5 and cell 7 into 3.5, two ties that round to 2 and 4.
    // The limits go through the same rounding: 0.25 becomes 0 and 10.5 becomes 10.
    vector->setCoeffs(0.5, 0, 0, 1);
    vector->SetTransformation(ttFormula);
    module().setCell(test_module::kVector, 1, 5);
    module().setCell(test_module::kVector, 2, 7);
    edit->SetPrecision(0.5);
    ASSERT_TRUE(edit->InitData());
    EXPECT_EQ(edit->text(), u"2");
    edit->SetVectorIndex(2);
    ASSERT_TRUE(edit->InitData());
    EXPECT_EQ(edit->text(), u"4");
    edit->SetLimitMin(0.25);
    edit->SetLimitMax(10.5);
    EXPECT_EQ(edit->GetLimitsString(), u"[0 - 10]");
}

TEST_P(VectorElementEdit, ANoticeForAnyElementRefreshesFromItsOwn) {
    ASSERT_TRUE(edit->InitData());
    // The typed 99 is not committed. A write to element 3 makes the vector notify, and the field
    // answers by showing element 1 again, not the 42.
    edit->setText(QStringLiteral("99"));
    ASSERT_TRUE(vector->SetData(42, 3));
    EXPECT_EQ(edit->text(), u"11");
}

TEST_P(VectorElementEdit, EqualLimitsLetTheSeparatorAndALeadingSignThrough) {
    struct Case {
        double limitMin, limitMax, precision;
        const char* text;
        int caret;
        char key;
        const char* after;
    };
    const char dec = GetParam().decimalSeparator.toLatin1();
    // With unequal limits a step of 1 keeps the separator out and a step of 0.1 lets it in; a
    // minus needs a minimum below zero and the caret at the start. Equal limits lift the
    // conditions on step and minimum, but not the one on the caret.
    const Case cases[] = {
        {5, 5, 1, "12", 2, dec, "12."},     {5, 5, 1, "-12", 0, '-', "--12"},
        {0, 0, 1, "12", 1, '-', "12"},      {0, 100, 1, "12", 2, dec, "12"},
        {0, 100, 0.1, "12", 2, dec, "12."}, {0, 100, 1, "12", 0, '-', "12"},
        {-5, 5, 1, "12", 0, '-', "-12"},
    };
    edit->setFocus(Qt::OtherFocusReason);
    for (const Case& c : cases) {
        edit->SetLimitMin(c.limitMin);
        edit->SetLimitMax(c.limitMax);
        edit->SetPrecision(c.precision);
        edit->setText(local(QString::fromLatin1(c.text)));
        edit->setCursorPosition(c.caret);
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(edit->text(), local(QString::fromLatin1(c.after)))
            << c.limitMin << " " << c.limitMax << " " << c.text << " + " << c.key;
    }
}

TEST_P(VectorElementEdit, KeepsItsStepAndStyleRules) {
    edit->SetPrecision(0.5);
    edit->SetPrecision(-1);
    EXPECT_EQ(edit->Precision(), 0.5);
    EXPECT_EQ(edit->SkinStyle(), controls::asNone);
    edit->SetFixedShape(true);
    EXPECT_EQ(edit->SkinStyle(), controls::asShapeFixed);
    // Turning the fixed shape off selects asShape, even though the style had become asImage in
    // between.
    edit->SetSkinStyle(controls::asImage);
    edit->SetFixedShape(false);
    EXPECT_EQ(edit->SkinStyle(), controls::asShape);
}

TEST_P(VectorElementEdit, LaysOutEachStyleAndShrinksWhatItHides) {
    enum Shown { none, shape, picture };
    struct Case {
        controls::TSkinStyle style;
        bool unitLabel;
        Shown shown;
        QRect shapeBounds, pictureBounds;
    };
    // This field leaves its unit label where it was put, so the test picks a place and expects it
    // unchanged after every row.
    edit->UnitLabel()->move(230, 62);
    const int u = edit->UnitLabel()->width();
    // A hidden skin object is shrunk to width 1 but keeps its corner and height.
    const QRect hiddenShape(98, 58, 1, 28);
    const QRect hiddenPicture(98, 58, 1, 28);
    // Row order matters: the fixed styles do not compute a width, so after asNone they show the
    // shape at width 1.
    const Case cases[] = {
        {controls::asShape, false, shape, QRect(98, 58, 2 + 96 + 2, 28), hiddenPicture},
        {controls::asShape, true, shape, QRect(98, 58, 2 + 96 + u + 24, 28), hiddenPicture},
        {controls::asImage, false, picture, hiddenShape, QRect(98, 58, 100, 28)},
        {controls::asImage, true, picture, hiddenShape, QRect(98, 58, 96 + u + 24, 28)},
        {controls::asNone, true, none, hiddenShape, hiddenPicture},
        // Set after asNone: the shape keeps the width it had and only moves.
        {controls::asShapeFixedWidth, false, shape, QRect(98, 58, 1, 28), hiddenPicture},
        {controls::asShapeFixed, false, shape, QRect(98, 58, 1, 28), hiddenPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " unit " << c.unitLabel);
        edit->SetUseUnitLabel(c.unitLabel);
        edit->SetSkinStyle(c.style);
        EXPECT_EQ(edit->BackShape()->isVisible(), c.shown == shape);
        EXPECT_EQ(edit->BackImage()->isVisible(), c.shown == picture);
        EXPECT_EQ(edit->BackShape()->geometry(), c.shapeBounds);
        EXPECT_EQ(edit->BackImage()->geometry(), c.pictureBounds);
        EXPECT_EQ(edit->UnitLabel()->isVisible(), c.unitLabel);
        EXPECT_EQ(edit->UnitLabel()->pos(), QPoint(230, 62)) << "the field never moves it";
    }
}

TEST_P(VectorElementEdit, MovingTheFieldCarriesTheShapeByStyle) {
    struct Case {
        controls::TSkinStyle style;
        QRect after;
    };
    // The field grows by 20 and moves to (150, 90).
    const Case cases[] = {
        {controls::asShape, QRect(148, 88, 100 + 20, 28)},
        {controls::asShapeFixedWidth, QRect(148, 88, 100, 28)},
        {controls::asShapeFixed, QRect(98, 58, 100, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Bounds and asShape are set again per row, so the shape starts at (98, 58, 100, 28)
        // whatever the row before did. From there asShape takes the new width 116 + 4 = 120,
        // asShapeFixedWidth moves with its 100 and asShapeFixed stays put.
        edit->setBounds(100, 60, 96, 24);
        edit->SetSkinStyle(controls::asShape);
        edit->SetSkinStyle(c.style);
        edit->setBounds(150, 90, 116, 24);
        EXPECT_EQ(edit->BackShape()->geometry(), c.after);
    }
}

TEST_P(VectorElementEdit, HidingTheFieldHidesWhatItCarriesUntilShown) {
    edit->SetUseUnitLabel(true);
    edit->SetSkinStyle(controls::asImage);
    edit->setVisible(false);
    edit->setBounds(120, 60, 96, 24);
    for (QWidget* carried :
         {static_cast<QWidget*>(edit->UnitLabel()), static_cast<QWidget*>(edit->BackImage()),
          static_cast<QWidget*>(edit->EditLabel())})
        EXPECT_FALSE(carried->isVisible()) << carried->objectName().toStdString();
    edit->setVisible(true);
    EXPECT_TRUE(edit->UnitLabel()->isVisible());
    EXPECT_TRUE(edit->BackImage()->isVisible());
    EXPECT_FALSE(edit->BackShape()->isVisible());
}

TEST_P(VectorElementEdit, StartsWithItsUnitLabelHiddenAndTellsTheShapesWidth) {
    // Created before the field so that the constructor's message is caught. The width is read
    // later, so a match also means the shape has not been resized since.
    testing_support::CategoryLog log("velmor.controls");
    const qsizetype topLevels = QApplication::topLevelWidgets().size();
    TValueEditEx2 fresh(&host);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), topLevels);
    EXPECT_EQ(log.messages,
              QStringList{QStringLiteral("AFTER NEW: %1").arg(fresh.BackShape()->width())});
    EXPECT_EQ(fresh.UnitLabel()->objectName(), u"UnitLabel");
    EXPECT_EQ(fresh.UnitLabel()->Caption(), u"_");
    EXPECT_FALSE(fresh.UnitLabel()->isVisible());
    EXPECT_EQ(fresh.text(), u"0");
    EXPECT_EQ(fresh.width(), 96);
}

INSTANTIATE_TEST_SUITE_P(Separators, VectorElementEdit,
                         testing::Values(entry_fixtures::kPoint, entry_fixtures::kItalian),
                         entry_fixtures::separatorName);

}  // namespace
