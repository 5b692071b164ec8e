/*
 * Checks labels bound to an owner: they take its name as caption, report automatic size changes
 * through OnBoundsChanged, and must have a name that is unique among what the owner holds. The
 * refusal shows a message box, which ScriptedDialogs answers and records so that no real dialog
 * blocks the run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "controls/base/ChildLabel.h"
#include "controls/base/MyBoundLabel.h"
#include "controls/base/Resizer.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/base/ProbeControl.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using base_probes::ProbeEdit;
using controls::TMyBoundLabel;
using controls::TMyLabel;
using controls::TMyMeasureunitLabel;
using painting_fixtures::Host;
using testing_support::ScriptedDialogs;

class MyBoundLabelTest : public testing::Test {
protected:
    MyBoundLabelTest() {
        owner = new ProbeEdit(&host);
        owner->setObjectName(QStringLiteral("ValueEdit"));
        host.show();
    }

    Host host;
    ProbeEdit* owner;
};

TEST_F(MyBoundLabelTest, TellsItsOwnerOncePerAutomaticAdjustment) {
    auto* label = new TMyLabel(owner);
    EXPECT_EQ(label->objectName(), QStringLiteral("MyLabel"));
    EXPECT_EQ(label->Caption(), QStringLiteral("ValueEdit"));
    EXPECT_EQ(label->parentWidget(), &host);
    int adjustments = 0;
    label->OnBoundsChanged = [&](QWidget& sender) {
        EXPECT_EQ(&sender, label);
        ++adjustments;
    };
    label->SetCaption(QStringLiteral("Giri motore"));
    EXPECT_EQ(adjustments, 1);
    // Setting the same caption again changes nothing and is not reported; the larger font below
    // is.
    label->SetCaption(QStringLiteral("Giri motore"));
    EXPECT_EQ(adjustments, 1);
    QFont large = painting_fixtures::testFont();
    large.setPixelSize(20);
    label->setFont(large);
    EXPECT_EQ(adjustments, 2);
    label->move(37, 12);
    EXPECT_EQ(label->Left(), 37);
    EXPECT_EQ(label->Top(), 12);
}

TEST_F(MyBoundLabelTest, ANameTheOwnerHoldsIsRefusedWithAMessage) {
    // These four take the names that the loop tries again. "childlabel" and "RESIZER" differ from
    // the held names in case only, so the comparison ignores case.
    new controls::TChildLabel(owner);
    new controls::TResizer(*owner);
    auto* first = new TMyLabel(owner);
    ASSERT_EQ(first->objectName(), QStringLiteral("MyLabel"));
    auto* unit = new TMyMeasureunitLabel(owner);
    ASSERT_EQ(unit->objectName(), QStringLiteral("MyMULabel"));
    for (const char* name : {"MyLabel", "childlabel", "RESIZER"}) {
        SCOPED_TRACE(name);
        ScriptedDialogs dialogs;
        // The answer is queued before the label is made, because the constructor itself raises the
        // message.
        dialogs.answerMessage(platform::MessageAnswer::Ok);
        auto* twin = new TMyBoundLabel(owner, QString::fromLatin1(name));
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text,
                  QStringLiteral("Nome duplicato nel componente che utilizza TMyBoundLabel!"));
        EXPECT_EQ(dialogs.shown()[0].caption, QApplication::applicationName());
        EXPECT_EQ(dialogs.shown()[0].icon, platform::MessageIcon::None);
        // A refused label still exists, but with neither name nor caption.
        EXPECT_TRUE(twin->objectName().isEmpty());
        EXPECT_TRUE(twin->Caption().isEmpty());
    }
    // Another owner's names are no concern of this one.
    ProbeEdit second(&host);
    EXPECT_EQ(TMyLabel(&second).objectName(), QStringLiteral("MyLabel"));
}

// Deleting the label must release its name at once, or the second one would be refused.
TEST_F(MyBoundLabelTest, ANameFreedByItsLabelIsFreeAgain) {
    QPointer<TMyLabel> first = new TMyLabel(owner);
    delete first.data();
    auto* again = new TMyLabel(owner);
    EXPECT_EQ(again->objectName(), QStringLiteral("MyLabel"));
}

}  // namespace
