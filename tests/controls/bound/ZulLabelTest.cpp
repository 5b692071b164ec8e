/*
 * Checks the text and colour a label makes from a packet field or a vector of bytes, and when it
 * repaints. A test binds the value to the label, sets the style and options and feeds a raw value;
 * the notice that follows makes the label compose its caption. Most expected texts are written
 * with a point and passed through local(), since every test runs once with a decimal point and
 * once with a decimal comma. The host's text colour is set to a marker colour, so a test can tell
 * a colour the label chose from one it inherited.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "controls/bound/ZulLabel.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/text/FormatSettings.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/bound/StatusFields.h"
#include "tests/support/NumberOnModule.h"
#include "tests/support/PaintRecorder.h"

namespace {

using controls::TLabelStyle;
using controls::TZulLabel;
using platform::FormatSettings;
using status_fields::feed;
using status_fields::statusField;

// The first character is the decimal separator and the second the one for thousands. The two
// settings swap them, so a caption that ignored the active setting would fail in one of the runs.
const FormatSettings kPoint{u'.', u','};
const FormatSettings kComma{u',', u'.'};
const QColor kOn(200, 0, 0);
const QColor kOff(0, 0, 200);
// A colour that no status uses. Finding it in the label's palette shows that the label set no
// colour of its own.
const QColor kUntouched(1, 2, 3);

class LabelTest : public NumberOnModule, public testing::WithParamInterface<FormatSettings> {
protected:
    // The palette is changed before the label is created and passes down to it as a child. The
    // pending paints are delivered at the end so that they do not reach a recorder made later.
    LabelTest() : host(QSize(400, 200)), pinned(GetParam()) {
        QPalette colours = host.palette();
        colours.setColor(QPalette::WindowText, kUntouched);
        host.setPalette(colours);
        label = new TZulLabel(&host);
        label->setObjectName(QStringLiteral("Temperature"));
        label->setBounds(200, 20, 60, 16);
        host.show();
        deliverWithPaints();
    }

    QString local(const char* text) const {
        QString s = QString::fromUtf8(text);
        // Every point is replaced, so a text such as "n.d.", whose points are no decimal
        // separators, must be compared without this.
        s.replace(u'.', GetParam().decimalSeparator);
        return s;
    }

    QColor fontColour() const { return label->palette().color(QPalette::WindowText); }

    painting_fixtures::Host host;
    platform::ScopedFormatSettings pinned;
    TZulLabel* label = nullptr;
};

// The two field widths used by the cases: word makes a field of two bytes and signedByte one of a
// single byte.
enum Field { word, signedByte };

// One row of the table below: the field with its raw value and limits, the label's options, and
// the text and colour expected. Limits of 0 and 0 mean that no limits apply. A from unit other
// than muNone also switches the unit conversion on.
struct CompositionCase {
    const char* name;
    TLabelStyle style;
    Field field;
    int raw;
    double min, max;
    bool disableLimits;
    const char* format;
    bool fixedEnable;
    int fixedEcuValue;
    QStringList ecuValues, userValues;
    const char* unitLabel;  // none: no unit label
    TEnumMeasureUnit from, to;
    const char* text;  // written with "."
    QColor colour;
};

// A suite of its own, so the table test is instantiated and reported apart from the tests of
// single behaviours.
class LabelComposition : public LabelTest {};

TEST_P(LabelComposition, ShowsThePacketValueAsItsStyleAsks) {
    using controls::lsEnum;
    using controls::lsFlag;
    using controls::lsLabeledFlag;
    using controls::lsLabeledValue;
    using controls::lsValue;
    // There are three values but just two texts, so a value of 2 finds a match without a text. The
    // label then shows the number followed by "(?)", as it does for 1.5, which matches nothing.
    const QStringList digits{"0", "1", "2"};
    const QStringList offOn{"Off", "On"};
    // The raw value is scaled by a tenth: 126 is 12.6 and shows as "13 °". Limits apply before the
    // text is chosen, so 7.0 limited to 1 shows "On", and a flag of 0 with a lower limit of 2
    // counts as on. The fixed value is compared with the raw one and shows "----" without its unit
    // label. A single byte of 255 reads as -1, so it does not match a fixed 255 and shows "-0.1".
    const CompositionCase cases[] = {
        {"pattern with degree",
         lsLabeledValue,
         word,
         126,
         0,
         0,
         false,
         "##0 °",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "13 °",
         kUntouched},
        {"pattern with volt",
         lsValue,
         word,
         25,
         0,
         0,
         false,
         "0.00 V",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "2.50 V",
         kUntouched},
        {"above the limits",
         lsValue,
         word,
         73,
         0,
         5,
         false,
         "",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "5",
         kUntouched},
        {"below the limits",
         lsValue,
         word,
         -73,
         -5,
         5,
         false,
         "",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "-5",
         kUntouched},
        {"both limits 0",
         lsValue,
         word,
         73,
         0,
         0,
         false,
         "",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "7.3",
         kUntouched},
        {"limits disabled",
         lsValue,
         word,
         73,
         0,
         5,
         true,
         "",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "7.3",
         kUntouched},
        {"fixed raw value",
         lsLabeledValue,
         word,
         255,
         0,
         0,
         false,
         "0.0",
         true,
         255,
         {},
         {},
         "V",
         muNone,
         muNone,
         "----",
         kUntouched},
        {"signed byte never 255",
         lsLabeledValue,
         signedByte,
         255,
         0,
         0,
         false,
         "0.0",
         true,
         255,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "-0.1",
         kUntouched},
        {"fixed not enabled",
         lsValue,
         word,
         255,
         0,
         0,
         false,
         "",
         false,
         255,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "25.5",
         kUntouched},
        {"unit label",
         lsValue,
         word,
         123,
         0,
         0,
         false,
         "0.0",
         false,
         0,
         {},
         {},
         "bar",
         muNone,
         muNone,
         "12.3 bar",
         kUntouched},
        {"converted for display",
         lsValue,
         word,
         10,
         0,
         0,
         false,
         "0.0",
         false,
         0,
         {},
         {},
         nullptr,
         muBar,
         muPsi,
         "14.5",
         kUntouched},
        {"enum match", lsEnum, word, 10, 0, 0, false, "", false, 0, digits, offOn, nullptr, muNone,
         muNone, "On", kUntouched},
        {"enum without text", lsEnum, word, 20, 0, 0, false, "", false, 0, digits, offOn, nullptr,
         muNone, muNone, "2 (?)", kUntouched},
        {"enum without value", lsEnum, word, 15, 0, 0, false, "", false, 0, digits, offOn, nullptr,
         muNone, muNone, "1.5 (?)", kUntouched},
        {"enum last match wins",
         lsEnum,
         word,
         10,
         0,
         0,
         false,
         "",
         false,
         0,
         {"1", "1"},
         {"A", "B"},
         nullptr,
         muNone,
         muNone,
         "B",
         kUntouched},
        {"enum clamped first", lsEnum, word, 70, 0, 1, false, "", false, 0, digits, offOn, nullptr,
         muNone, muNone, "On", kUntouched},
        {"flag on",
         lsLabeledFlag,
         word,
         30,
         0,
         0,
         false,
         "",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "yes",
         kOn},
        {"flag off",
         lsFlag,
         word,
         0,
         0,
         0,
         false,
         "",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "no",
         kOff},
        {"flag below its limits",
         lsFlag,
         word,
         0,
         2,
         5,
         false,
         "",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "yes",
         kOn},
        {"flag above its limits",
         lsFlag,
         word,
         30,
         -5,
         0,
         false,
         "",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "no",
         kOff},
        {"flag limits disabled",
         lsFlag,
         word,
         30,
         -5,
         0,
         true,
         "",
         false,
         0,
         {},
         {},
         nullptr,
         muNone,
         muNone,
         "yes",
         kOn},
    };
    for (const CompositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh label, because options left from the previous row would change
        // the next result.
        TZulLabel shown(&host);
        auto field = statusField(c.field == word ? 2 : 1, true);
        field->SetValueMax(c.max);
        field->SetValueMin(c.min);
        field->SetDisableLimits(c.disableLimits);
        // The field is bound and every option is set before the value is fed, as some setters just
        // store and take effect with the next notice.
        shown.SetNumber(field.get());
        shown.SetLabelStyle(c.style);
        shown.SetDataFormat(QString::fromUtf8(c.format));
        shown.SetFixedEnable(c.fixedEnable);
        shown.SetFixedEcuValue(c.fixedEcuValue);
        shown.SetEnumECUValues(c.ecuValues);
        shown.SetEnumUserValues(c.userValues);
        shown.SetUseUnitLabel(c.unitLabel != nullptr);
        // The pointer is null in rows without a unit label, so it must not be passed on as it is.
        shown.SetUnitLabel(QString::fromUtf8(c.unitLabel ? c.unitLabel : ""));
        shown.MeasureUnitEnable = c.from != muNone;
        shown.MeasureUnitSystem = c.from;
        shown.SetMeasureUnitUser(c.to);
        // Status 1 is the state for a value other than 0 and status 2 the one for 0.
        shown.SetStatusText(1, QStringLiteral("yes"));
        shown.SetStatusText(2, QStringLiteral("no"));
        shown.SetStatusColor(1, platform::rgbColour(kOn.red(), kOn.green(), kOn.blue()));
        shown.SetStatusColor(2, platform::rgbColour(kOff.red(), kOff.green(), kOff.blue()));
        // Flag styles colour the text at once; the value styles must keep what the host gave.
        QPalette reset = shown.palette();
        reset.setColor(QPalette::WindowText, kUntouched);
        shown.setPalette(reset);
        // This is the notice under test. Both the caption and the colour must come from it, since
        // the palette was reset just before.
        feed(*field, c.raw);
        EXPECT_EQ(shown.Caption(), local(c.text));
        EXPECT_EQ(shown.palette().color(QPalette::WindowText), c.colour);
    }
}

// A TEST_P body runs just for the parameters listed here, so each case is checked under both
// separators.
INSTANTIATE_TEST_SUITE_P(Separators, LabelComposition, testing::Values(kPoint, kComma));

class Label : public LabelTest {};

TEST_P(Label, ShowsItsInitialStateUnboundAndRefusesASingleNumber) {
    // With nothing bound the label still shows a text that suits its style: "0" for a value and
    // "OFF" for a flag.
    EXPECT_EQ(label->Caption(), u"0");
    label->SetLabelStyle(controls::lsFlag);
    EXPECT_EQ(label->Caption(), u"OFF");
    auto number = this->number(test_module::kByte);
    ready(*number);
    label->SetNumber(number.get());
    // A single number is not accepted as a source, so the binding stays empty after SetNumber().
    EXPECT_EQ(label->Value(), nullptr);
}

TEST_P(Label, ShowsAVectorsBytesUpToTheFirstZero) {
    auto vector = std::make_unique<TZulVector>(nullptr, test_module::kTextVector);
    vector->SetConnection(&connection);
    vector->SetArrayDimension(5);
    ready(*vector);
    label->SetNumber(vector.get());
    label->SetDataFormat(QStringLiteral("0.0"));
    // The vector has no data yet, and the label says so instead of showing an empty text.
    EXPECT_EQ(label->Caption(), u"n.d.");
    std::vector<double> values(5);
    // Reading the vector is what notifies the label. The bytes then show as characters, and the
    // number format set above has no effect on them.
    ASSERT_TRUE(vector->GetData(values));
    EXPECT_EQ(label->Caption(), u"ABC");
}

TEST_P(Label, AStyleWithoutCaptionFreesItsLabelAndALabelledStyleMakesANewOne) {
    // The guarded pointer turns null when the label is destroyed, so the test can watch for that
    // without touching freed memory.
    QPointer<controls::TChildLabel> first = label->ChildLabel();
    ASSERT_TRUE(first);
    // A caption set by hand belongs to this one label. The label made later must start again from
    // the object's name.
    first->SetCaption(QStringLiteral("Set by the window"));
    label->SetLabelStyle(controls::lsValue);
    // Qt destroys an object released with deleteLater() when this event is handled. No event loop
    // runs here, so the event is sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(label->ChildLabel(), nullptr);
    label->SetLabelStyle(controls::lsLabeledFlag);
    ASSERT_NE(label->ChildLabel(), nullptr);
    EXPECT_EQ(label->ChildLabel()->Caption(), u"Temperature");
    EXPECT_EQ(label->ChildLabel()->parentWidget(), &host);
    EXPECT_TRUE(label->ChildLabel()->isVisible());
    EXPECT_EQ(label->ChildLabel()->FocusControl(), nullptr);
}

TEST_P(Label, SetVisibleHidesTheCaptionLabelToo) {
    label->SetVisible(false);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(label->ChildLabel()->isVisible());
    label->SetVisible(true);
    // The caption label is a sibling on the host, not a child of the value label, so Qt would not
    // hide or show the two together.
    EXPECT_TRUE(label->ChildLabel()->isVisible());
}

TEST_P(Label, StoreOnlySettersWaitForTheNextNotice) {
    auto field = statusField(2, true);
    label->SetNumber(field.get());
    feed(*field, 255);
    ASSERT_EQ(label->Caption(), local("25.5"));

    label->SetFixedEnable(true);
    label->SetFixedEcuValue(255);
    label->MeasureUnitEnable = true;
    label->MeasureUnitSystem = muBar;
    // Four settings have changed, and the caption must still be the old one.
    EXPECT_EQ(label->Caption(), local("25.5"));
    // The same raw value is fed again on purpose: a notice must compose the text afresh even
    // though the value has not changed.
    feed(*field, 255);
    EXPECT_EQ(label->Caption(), u"----");

    label->ForceFixed(false);
    label->SetFixedEnable(false);
    label->SetDataFormat(QStringLiteral("0.0"));
    // The value is in bar and no unit is chosen for the user, so 25.5 passes through unconverted.
    EXPECT_EQ(label->Caption(), local("25.5")) << "the setter composes; bar to no unit keeps it";
    // Converting twice from the value kept in the datum's unit gives what a notice gives.
    label->SetMeasureUnitUser(muPsi);
    // 25.5 bar is about 369.8 psi. Had the first call stored its converted result, this second one
    // would multiply it by 14.5 again and show more than 5000.
    label->SetMeasureUnitUser(muPsi);
    const QString converted = label->Caption();
    feed(*field, 255);
    EXPECT_EQ(label->Caption(), converted);
    EXPECT_EQ(converted, local("369.8"));
}

TEST_P(Label, AnUnchangedValueRepaintsNothingAndAChangeOnlyTheLabel) {
    auto field = statusField(2, true);
    // With a fixed size the label's rectangle does not follow its text, so the region expected at
    // the end is the one from the start.
    label->SetAutoSize(false);
    label->SetAlignment(controls::taRightJustify);
    label->SetNumber(field.get());
    label->SetDataFormat(QStringLiteral("0.0 V"));
    feed(*field, 120);
    // The first text has to be painted before the recorder starts, or that paint would count as a
    // repaint.
    deliverWithPaints();
    PaintRecorder recorder(host);
    for (int i = 0; i < 10; ++i) {
        feed(*field, 120);
        deliverWithPaints();
    }
    EXPECT_EQ(recorder.paints, 0);

    feed(*field, 121);
    deliverWithPaints();
    // Qt may split or merge paints, so their number has a lower bound only. The painted region is
    // what must match exactly.
    EXPECT_GE(recorder.paints, 1);
    EXPECT_EQ(recorder.painted, QRegion(label->geometry()));
}

TEST_P(Label, FlagColoursRepaintOnlyWhenTheStateChanges) {
    auto field = statusField(2, true);
    label->SetLabelStyle(controls::lsLabeledFlag);
    // Just the colour for the on state is set. The off state keeps its default, which the last
    // part of the test relies on.
    label->SetStatusColor(1, platform::rgbColour(200, 0, 0));
    label->SetNumber(field.get());
    feed(*field, 10);
    ASSERT_EQ(fontColour(), kOn);
    deliverWithPaints();
    PaintRecorder recorder(host);
    for (int i = 0; i < 10; ++i) {
        // The value goes from 1.0 to 2.0, but both count as on. Text and colour stay the same, so
        // there is nothing to repaint.
        feed(*field, 20);
        deliverWithPaints();
    }
    EXPECT_EQ(recorder.paints, 0);
    feed(*field, 0);
    deliverWithPaints();
    EXPECT_EQ(fontColour(), kUntouched) << "the off colour is the inherited text colour";
    EXPECT_GE(recorder.paints, 1);
}

// These tests too run once for each separator, even those whose texts contain no decimals.
INSTANTIATE_TEST_SUITE_P(Separators, Label, testing::Values(kPoint, kComma));

}  // namespace
