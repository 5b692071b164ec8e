/*
 * Exercises a caption label attached to an owner widget: its starting state, where it lands for a
 * given side, alignment and spacing, and how it follows the owner's moves, parent, visibility and
 * destruction. The fixture puts a named ProbeEdit on a shown host and hangs a label on it; tests
 * then change the owner or the label and read back geometry, focus or clicks. The later tests
 * build their own owners: a base control without focus, none at all, and a plain Qt widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <memory>

#include "controls/base/ChildLabel.h"
#include "controls/base/ControlBase.h"
#include "controls/base/Resizer.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/base/ProbeControl.h"

namespace {

using base_probes::ProbeEdit;
using controls::TAlignment;
using controls::TChildLabel;
using controls::TLabelPosition;
using painting_fixtures::Host;
using painting_fixtures::testFont;

// A base control that is no windowed control: a caption label cannot give it the focus.
class ProbeLabel : public controls::ControlBase<controls::AutoSizeLabel> {
public:
    using ControlBase::ControlBase;
};

class ChildLabelTest : public testing::Test {
protected:
    // The owner gets its name before the label is made, since the label shows that name as its
    // caption. The host is activated because hasFocus() holds only in the active window.
    ChildLabelTest() {
        owner = new ProbeEdit(&host);
        owner->setObjectName(QStringLiteral("NUMERO_CILINDRI"));
        owner->setBounds(100, 50, 121, 24);
        label = new TChildLabel(owner);
        label->OnClick = [this](QWidget& sender) {
            EXPECT_EQ(&sender, label.data());
            ++clicks;
        };
        host.show();
        QApplication::setActiveWindow(&host);
    }

    void clickLabel() { QTest::mouseClick(label.data(), Qt::LeftButton, {}, QPoint(2, 2)); }

    Host host{QSize(1000, 400)};
    ProbeEdit* owner;
    QPointer<TChildLabel> label;
    int clicks = 0;
};

// Left of an owner at x 100 with spacing 80, a placed label would start at x 20; the origin shows
// that creating and showing it do not position it.
TEST_F(ChildLabelTest, StartsBesideItsOwnerUnplaced) {
    EXPECT_EQ(label->objectName(), QStringLiteral("ChildLabel"));
    EXPECT_EQ(label->Caption(), QStringLiteral("NUMERO_CILINDRI"));
    EXPECT_EQ(label->LabelPosition(), controls::lpLeft);
    EXPECT_EQ(label->LabelSpacing(), 80);
    EXPECT_EQ(label->Alignment(), controls::taLeftJustify);
    EXPECT_TRUE(label->Transparent());
    EXPECT_EQ(label->FocusControl(), owner);
    EXPECT_EQ(label->parentWidget(), &host);
    EXPECT_TRUE(label->isVisible());
    // Sized to its caption, but not placed.
    EXPECT_EQ(label->pos(), QPoint(0, 0));
    EXPECT_EQ(label->height(), QFontMetrics(testFont()).height());
}

// Above or below, the alignment lines up left edges, right edges or centres; at the sides it
// shifts the label left by none, all or half of its width. So lpAbove with taRightJustify gives x
// 100 + 121 - 30 = 191 and y 50 - 16 - 80 = -46, and lpLeft with taCenter gives x 100 - 80 - 15 =
// 5 and y 50 + (24 - 16) / 2 = 54.
TEST_F(ChildLabelTest, PlacesItselfBySideAlignmentAndSpacing) {
    struct Row {
        TLabelPosition position;
        TAlignment alignment;
        int spacing;
        QRect owner;
        QSize size;
        QPoint expected;
    };
    using namespace controls;
    const QRect edit(100, 50, 121, 24);
    const QSize small(30, 16);
    // The last three rows pin the rounding: (23 - 16) / 2 = 3 gives y 53, (20 - 31) / 2 = -5 gives
    // x 95, and (9 - 16) / 2 = -3 gives y 47. Rounding down would give 94 and 46 in the two
    // negative cases.
    const Row rows[] = {
        {lpAbove, taLeftJustify, 80, edit, small, {100, -46}},
        {lpAbove, taRightJustify, 80, edit, small, {191, -46}},
        {lpAbove, taCenter, 80, edit, small, {145, -46}},
        {lpBelow, taLeftJustify, 80, edit, small, {100, 154}},
        {lpBelow, taRightJustify, 80, edit, small, {191, 154}},
        {lpBelow, taCenter, 80, edit, small, {145, 154}},
        // Left-justified on the left, the label's left edge lies at the spacing.
        {lpLeft, taLeftJustify, 80, edit, small, {20, 54}},
        {lpLeft, taRightJustify, 80, edit, small, {-10, 54}},
        {lpLeft, taCenter, 80, edit, small, {5, 54}},
        {lpRight, taLeftJustify, 80, edit, small, {301, 54}},
        {lpRight, taRightJustify, 80, edit, small, {271, 54}},
        {lpRight, taCenter, 80, edit, small, {286, 54}},
        {lpAbove, taLeftJustify, 6, {100, 65, 121, 24}, small, {100, 43}},
        {lpLeft, taRightJustify, 20, {884, 50, 121, 24}, {73, 16}, {791, 54}},
        // An odd difference puts the smaller half above; halves truncate toward zero.
        {lpLeft, taLeftJustify, 80, {100, 50, 121, 23}, small, {20, 53}},
        {lpAbove, taCenter, 6, {100, 50, 20, 24}, {31, 16}, {95, 28}},
        {lpLeft, taLeftJustify, 80, {100, 50, 121, 9}, small, {20, 47}},
    };
    // With automatic sizing the label would take its caption's size instead of the row's.
    label->SetAutoSize(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "position " << row.position << " alignment " << row.alignment << " owner "
                     << row.owner.x() << ", " << row.owner.y() << ", " << row.owner.width() << " x "
                     << row.owner.height());
        label->resize(row.size);
        label->SetLabelPosition(row.position);
        label->SetLabelAlignment(row.alignment);
        label->SetLabelSpacing(row.spacing);
        // The detour makes the next call a real change of bounds even where a row repeats the
        // previous owner rectangle.
        owner->setBounds(0, 0, 10, 10);
        owner->setBounds(row.owner.x(), row.owner.y(), row.owner.width(), row.owner.height());
        EXPECT_EQ(label->geometry(), QRect(row.expected, row.size));
    }
}

TEST_F(ChildLabelTest, FollowsItsOwnerThroughAnUnlockedMover) {
    auto* mover = new controls::TResizer(*owner);
    mover->SetLockControl(false);
    // Places the label first; measured from the unplaced origin, the difference would include the
    // jump to the owner's side.
    label->Update();
    const QPoint before = label->pos();
    const auto mouse = [this](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, at, owner->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(owner, &event);
    };
    QMouseEvent hover(QEvent::MouseMove, QPointF(50, 12), owner->mapToGlobal(QPointF(50, 12)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(owner, &hover);
    mouse(QEvent::MouseButtonPress, {50, 12});
    mouse(QEvent::MouseMove, {72, 12});
    mouse(QEvent::MouseButtonRelease, {72, 12});
    // The pointer travels 22 pixels but the owner moves 20; the label has to match the owner's
    // move, not the pointer's.
    ASSERT_EQ(owner->pos(), QPoint(120, 50));
    EXPECT_EQ(label->pos(), before + QPoint(20, 0));
}

TEST_F(ChildLabelTest, AFontChangeReplacesItAtOnce) {
    label->SetLabelPosition(controls::lpAbove);
    label->SetLabelSpacing(6);
    // QRect::bottom() is top + height - 1, so adding 1 gives the lower edge, here 44. A taller
    // font must push the top up and leave this edge in place.
    ASSERT_EQ(label->geometry().bottom() + 1, 50 - 6);
    QFont large = testFont();
    large.setPixelSize(30);
    label->setFont(large);
    EXPECT_EQ(label->height(), QFontMetrics(large).height());
    EXPECT_EQ(label->geometry().bottom() + 1, 50 - 6);
}

TEST_F(ChildLabelTest, AClickFocusesTheOwnerOnlyWhenItCanTakeTheFocus) {
    struct Row {
        const char* name;
        std::function<void(ProbeEdit&)> prepare;
        bool focused;
    };
    const Row rows[] = {
        {"enabled", [](ProbeEdit&) {}, true},
        {"disabled", [](ProbeEdit& edit) { edit.setEnabled(false); }, false},
        {"hidden", [](ProbeEdit& edit) { edit.hide(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes the focus from the owner, which the first row leaves focused. The calls on the
        // owner below likewise undo the previous row's disabling or hiding.
        auto* other = new QLineEdit(&host);
        other->show();
        other->setFocus();
        owner->setEnabled(true);
        owner->show();
        row.prepare(*owner);
        clicks = 0;
        clickLabel();
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(owner->hasFocus(), row.focused);
        delete other;
    }
}

TEST_F(ChildLabelTest, FollowsItsOwnersParentAndVisibilityAndGoesWithIt) {
    QWidget page(&host);
    page.show();
    owner->hide();
    EXPECT_FALSE(label->isVisible());
    owner->show();
    EXPECT_TRUE(label->isVisible());
    owner->hide();
    owner->setParent(&page);
    EXPECT_EQ(label->parentWidget(), &page);
    // The caption label shows again on every parent change, even beside a hidden owner.
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(owner->isVisible());
    // No events are processed before the check, so the label must go within the owner's own
    // destruction.
    delete owner;
    EXPECT_TRUE(label.isNull());
}

TEST(ChildLabelOwners, ALabelOwnerGivesNoFocusControl) {
    Host host;
    auto* owner = new ProbeLabel(&host);
    owner->setObjectName(QStringLiteral("LabelGiri"));
    auto* label = new TChildLabel(owner);
    EXPECT_EQ(label->FocusControl(), nullptr);
    EXPECT_EQ(label->Caption(), QStringLiteral("LabelGiri"));
    host.show();
    int clicks = 0;
    label->OnClick = [&](QWidget&) { ++clicks; };
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);
}

// Without an owner the side is not taken over and stays lpLeft, while the spacing is stored.
TEST(ChildLabelOwners, WithoutAnOwnerItIsNeverPlaced) {
    TChildLabel label(nullptr);
    label.move(7, 9);
    label.SetLabelPosition(controls::lpAbove);
    label.SetLabelSpacing(6);
    label.Update();
    EXPECT_EQ(label.LabelPosition(), controls::lpLeft);
    EXPECT_EQ(label.LabelSpacing(), 6);
    EXPECT_EQ(label.pos(), QPoint(7, 9));
    EXPECT_EQ(label.FocusControl(), nullptr);
    EXPECT_TRUE(label.Caption().isEmpty());
}

TEST(ChildLabelOwners, APlainWidgetOwnerKeepsItOnItsParent) {
    Host host;
    auto* owner = new QLineEdit(&host);
    owner->setGeometry(100, 50, 121, 24);
    QPointer<TChildLabel> label = new TChildLabel(owner);
    EXPECT_EQ(label->parentWidget(), &host);
    label->Update();
    EXPECT_EQ(label->x(), 20);
    delete owner;
    // Outside an event loop a deleteLater() stays pending, so deferred deletions are carried out
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(label.isNull());
}

}  // namespace
