/*
 * Checks where a value field puts the caption label, unit label, drawn shape and picture that go
 * with it, and when they become visible. The fixture builds one field on the host and sets its
 * bounds and captions, but leaves loaded() to the test, because skin and unit label stay hidden
 * until that call. A test then changes style, spacing, bounds or visibility and compares the
 * outcome with numbers worked out from the field's rectangle. The last tests cover parentage and
 * log messages.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QRect>
#include <vector>

#include "controls/entry/values/ValueEditEx1.h"
#include "tests/controls/entry/EntryFixture.h"
#include "tests/support/CategoryLog.h"

namespace {

using controls::TValueEditEx1;
using entry_fixtures::EntryTest;

// A field at (100, 60, 96, 24) on the shown host, configured by code and then loaded.
class LabelledValueEdit : public EntryTest {
protected:
    LabelledValueEdit() {
        edit = new TValueEditEx1(&host);
        edit->setBounds(kField.x(), kField.y(), kField.width(), kField.height());
        edit->EditLabel()->SetCaption(QStringLiteral("Soglia"));
        edit->UnitLabel()->SetCaption(QStringLiteral("RPM"));
    }

    static inline const QRect kField{100, 60, 96, 24};
    TValueEditEx1* edit = nullptr;
};

// One field runs through every row without being reset, so a row also proves that nothing lingers
// from the style or spacing before it. The picture stays 2 pixels outside the field even with a
// pen of 3.
TEST_P(LabelledValueEdit, LaysOutTheSkinByStyleSpacingAndUnitLabel) {
    enum Shown { none, shape, picture };
    struct Case {
        controls::TSkinStyle style;
        int leftSpacing, penWidth;
        bool unitLabel;
        Shown shown;
        QRect shapeBounds;  // checked while the shape shows
    };
    edit->loaded();
    // Measured instead of written as a number, since the width of "RPM" depends on the font.
    const int u = edit->UnitLabel()->width();
    // S is the left spacing, P the pen width. S 6, P 2 without unit label: left 100 - 6 = 94,
    // width 6 + 96 = 102, ending flush with the field at 196. S 0, P 3: left 97, width 3 + 96 + 3
    // = 102, height 24 + 6 = 30.
    const Case cases[] = {
        // No unit label: P beyond the field on both sides, or from S left to the right edge.
        {controls::asShape, 0, 2, false, shape, QRect(98, 58, 100, 28)},
        {controls::asShape, 6, 2, false, shape, QRect(94, 58, 102, 28)},
        {controls::asShape, 0, 3, false, shape, QRect(97, 57, 102, 30)},
        {controls::asShape, 0, 2, true, shape, QRect(98, 58, 4 + 96 + u + 24, 28)},
        {controls::asShape, 6, 2, true, shape, QRect(94, 58, 6 + 96 + u + 24, 28)},
        {controls::asImage, 0, 2, true, picture, {}},
        {controls::asNone, 0, 2, false, none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " S " << c.leftSpacing << " P " << c.penWidth
                                        << " unit " << c.unitLabel);
        edit->SetShapeLeftSpacing(c.leftSpacing);
        edit->SetShapePenWidth(c.penWidth);
        edit->SetUseUnitLabel(c.unitLabel);
        edit->SetSkinStyle(c.style);
        EXPECT_EQ(edit->BackShape()->isVisible(), c.shown == shape);
        EXPECT_EQ(edit->BackImage()->isVisible(), c.shown == picture);
        if (c.shown == shape) {
            EXPECT_EQ(edit->BackShape()->geometry(), c.shapeBounds);
        }
        // The picture is always placed, whatever shows.
        EXPECT_EQ(edit->BackImage()->geometry(), QRect(98, 58, 100, 28));
        EXPECT_EQ(edit->UnitLabel()->isVisible(), c.unitLabel);
        // The place is checked in rows that hide the label too: 10 pixels right of the field,
        // centred on its height.
        EXPECT_EQ(edit->UnitLabel()->pos(),
                  QPoint(100 + 96 + 10, 60 + (24 - edit->UnitLabel()->height()) / 2));
        // The shape is a child of the host and a sibling of the field, so its geometry is in host
        // coordinates.
        EXPECT_EQ(edit->BackShape()->parentWidget(), &host);
    }
}

TEST_P(LabelledValueEdit, FixedWidthShapeFollowsTheFieldKeepingItsWidth) {
    edit->loaded();
    // asShape comes first to give the shape its width, 2 + 96 + 2 = 100. The fixed-width style
    // then keeps that 100 while the field shrinks to 60, whereas the picture narrows to 64.
    edit->SetSkinStyle(controls::asShape);
    edit->SetSkinStyle(controls::asShapeFixedWidth);
    edit->setBounds(150, 90, 60, 30);
    EXPECT_TRUE(edit->BackShape()->isVisible());
    EXPECT_EQ(edit->BackShape()->geometry(), QRect(148, 88, 100, 34));
    EXPECT_EQ(edit->BackImage()->geometry(), QRect(148, 88, 64, 34));
    // Refused: the style in force stays.
    edit->SetSkinStyle(controls::asShapeFixed);
    EXPECT_EQ(edit->SkinStyle(), controls::asShapeFixedWidth);
}

TEST_P(LabelledValueEdit, PlacesTheCaptionLabelBySideAndTheFieldsAlignment) {
    struct Case {
        controls::TLabelPosition position;
        controls::TAlignment alignment;
        // With w, h the label's size and s the spacing.
        int (*left)(int w, int s);
        int (*top)(int h, int s);
    };
    const auto leftOf = [](int w, int s) { return 100 - w - s; };
    const auto rightOf = [](int, int s) { return 100 + 96 + s; };
    const auto flushLeft = [](int, int) { return 100; };
    const auto flushRight = [](int w, int) { return 100 + 96 - w; };
    // Integer division drops the half pixel: a label 31 wide starts at 100 + 65 / 2 = 132.
    const auto centred = [](int w, int) { return 100 + (96 - w) / 2; };
    const auto above = [](int h, int s) { return 60 - h - s; };
    const auto below = [](int, int s) { return 60 + 24 + s; };
    const auto middle = [](int h, int) { return 60 + (24 - h) / 2; };
    using controls::taCenter;
    using controls::taLeftJustify;
    using controls::taRightJustify;
    // Alignment counts above and below the field. To the left and right the three alignments share
    // one expected place.
    const Case cases[] = {
        {controls::lpAbove, taLeftJustify, flushLeft, above},
        {controls::lpAbove, taRightJustify, flushRight, above},
        {controls::lpAbove, taCenter, centred, above},
        {controls::lpBelow, taLeftJustify, flushLeft, below},
        {controls::lpBelow, taRightJustify, flushRight, below},
        {controls::lpBelow, taCenter, centred, below},
        {controls::lpLeft, taLeftJustify, leftOf, middle},
        {controls::lpLeft, taRightJustify, leftOf, middle},
        {controls::lpLeft, taCenter, leftOf, middle},
        {controls::lpRight, taLeftJustify, rightOf, middle},
        {controls::lpRight, taRightJustify, rightOf, middle},
        {controls::lpRight, taCenter, rightOf, middle},
    };
    // Set up before loading: the caption label needs no loading.
    edit->SetLabelSpacing(7);
    // Taken once before the loop, so a position or alignment change that resized the label would
    // fail the comparison.
    const QSize size = edit->EditLabel()->size();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.alignment);
        edit->SetAlignment(c.alignment);
        edit->SetLabelPosition(c.position);
        EXPECT_EQ(
            edit->EditLabel()->geometry(),
            QRect(c.left(size.width(), 7), c.top(size.height(), 7), size.width(), size.height()));
    }
}

TEST_P(LabelledValueEdit, StartsWithTheCaptionFortyPixelsLeftOfTheField) {
    TValueEditEx1 fresh(&host);
    EXPECT_EQ(fresh.LabelPosition(), controls::lpLeft);
    EXPECT_EQ(fresh.LabelSpacing(), 40);
    EXPECT_TRUE(fresh.UseLabel());
    EXPECT_EQ(fresh.EditLabel()->FocusControl(), &fresh);
    EXPECT_EQ(fresh.EditLabel()->objectName(), u"MyLabel");
    EXPECT_EQ(fresh.UnitLabel()->objectName(), u"MyMULabel");
    EXPECT_EQ(fresh.text(), u"0");
    EXPECT_EQ(fresh.width(), 96);
}

// With the caption on the left, its right edge is the fixed point: 100 - 40 = 60. A longer caption
// or a larger font has to grow the label leftwards, which needs a new x as well as a new width.
TEST_P(LabelledValueEdit, AutosizingTheCaptionPlacesItAgain) {
    edit->SetLabelPosition(controls::lpLeft);
    edit->EditLabel()->SetCaption(QStringLiteral("Soglia di intervento"));
    const QRect label = edit->EditLabel()->geometry();
    EXPECT_EQ(label.x() + label.width(), 100 - 40);
    edit->EditLabel()->setFont(QFont(painting_fixtures::testFont().family(), 20));
    EXPECT_EQ(edit->EditLabel()->x() + edit->EditLabel()->width(), 100 - 40);
    EXPECT_GT(edit->EditLabel()->width(), label.width());
}

TEST_P(LabelledValueEdit, AFieldMadeByCodeShowsNoSkinUntilLoaded) {
    edit->SetUseUnitLabel(true);
    edit->SetSkinStyle(controls::asShape);
    // None of these steps may bring out the skin or unit label early. The settings are remembered,
    // and loaded() puts them into effect.
    edit->setVisible(false);
    edit->setVisible(true);
    edit->setBounds(120, 60, 96, 24);
    EXPECT_FALSE(edit->BackShape()->isVisible());
    EXPECT_FALSE(edit->UnitLabel()->isVisible());
    EXPECT_TRUE(edit->EditLabel()->isVisible());
    edit->loaded();
    EXPECT_TRUE(edit->BackShape()->isVisible());
    EXPECT_TRUE(edit->UnitLabel()->isVisible());
}

TEST_P(LabelledValueEdit, EachCarriedObjectShowsOnlyUnderItsOwnFlag) {
    edit->loaded();
    edit->SetUseLabel(false);
    edit->SetUseUnitLabel(true);
    edit->SetSkinStyle(controls::asImage);
    edit->setVisible(false);
    // Moving a hidden field shows nothing it carries.
    edit->setBounds(110, 60, 96, 24);
    for (QWidget* carried : std::vector<QWidget*>{edit->EditLabel(), edit->UnitLabel(),
                                                  edit->BackImage(), edit->BackShape()})
        EXPECT_FALSE(carried->isVisible()) << carried->objectName().toStdString();
    edit->setVisible(true);
    EXPECT_FALSE(edit->EditLabel()->isVisible());
    EXPECT_TRUE(edit->UnitLabel()->isVisible());
    EXPECT_TRUE(edit->BackImage()->isVisible());
    EXPECT_FALSE(edit->BackShape()->isVisible());
    // Disabling reaches the caption label even while its flag keeps it hidden.
    edit->setEnabled(false);
    EXPECT_FALSE(edit->EditLabel()->isEnabled());
}

TEST_P(LabelledValueEdit, NoStepMakesAWindowOfItsOwn) {
    // A widget without a parent counts as top level in Qt, so a carried label or shape left
    // parentless would raise this number.
    const auto topLevels = [] { return QApplication::topLevelWidgets().size(); };
    const qsizetype before = topLevels();
    auto* field = new TValueEditEx1;
    // The field itself, and nothing it carries.
    EXPECT_EQ(topLevels(), before + 1);
    field->SetUseUnitLabel(true);
    field->SetSkinStyle(controls::asShape);
    field->loaded();
    EXPECT_EQ(topLevels(), before + 1);
    // Qt hides a widget when its parent changes, hence the setVisible(true) that follows. The
    // carried objects have to move to the host along with the field.
    field->setParent(&host);
    field->setVisible(true);
    EXPECT_EQ(topLevels(), before);
    EXPECT_TRUE(field->BackShape()->isVisible());
    EXPECT_EQ(field->UnitLabel()->parentWidget(), &host);
    delete field;
    EXPECT_EQ(topLevels(), before);
}

TEST_P(LabelledValueEdit, WritesItsNoticesToTheControlsLog) {
    auto* panel = new QWidget(&host);
    panel->setObjectName(QStringLiteral("panel"));
    host.setObjectName(QStringLiteral("FormMain"));
    auto* field = new TValueEditEx1(panel);
    // Created after the field, so messages from its construction are not part of the lists below.
    testing_support::CategoryLog log("velmor.controls");
    const QString unitLabelSized = QStringLiteral(" ------ UPADE UNIT LABEL ----- ");
    field->UnitLabel()->SetCaption(QStringLiteral("V"));
    EXPECT_EQ(log.messages, QStringList{unitLabelSized});
    field->loaded();
    field->setBounds(20, 20, 80, 24);
    // loaded() adds the line naming FormMain, the field's grandparent, and not the panel that
    // holds it directly. setBounds adds nothing.
    EXPECT_EQ(
        log.messages,
        (QStringList{unitLabelSized, QStringLiteral("E il parent di livello 1 è : FormMain | ")}))
        << "a move is no automatic size adjustment";
    field->UnitLabel()->SetCaption(QStringLiteral("mV"));
    EXPECT_EQ(log.messages.size(), 3);
    EXPECT_EQ(log.messages.value(2), unitLabelSized);
}

// A TEST_P body runs through an instantiation such as this one, here once for each of the two
// separator settings.
INSTANTIATE_TEST_SUITE_P(Separators, LabelledValueEdit,
                         testing::Values(entry_fixtures::kPoint, entry_fixtures::kItalian),
                         entry_fixtures::separatorName);

}  // namespace
