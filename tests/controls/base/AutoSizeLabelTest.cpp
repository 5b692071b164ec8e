/*
 * Puts a self-sizing label on a host window of known font and colour, and checks its geometry,
 * painting, clicks and accelerator. Expected sizes are computed from the same font's metrics, so
 * they hold whatever widths the font has. Mouse and key input is simulated through QTest, and the
 * fixture counts the clicks the label reports. Tests with several rows bring the label back to a
 * known state before each one, since the rows share one label.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include "controls/base/AutoSizeLabel.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using controls::AutoSizeLabel;
using controls::TAlignment;
using namespace painting_fixtures;

class AutoSizeLabelTest : public testing::Test {
protected:
    AutoSizeLabelTest() {
        // The host is the parent and deletes the label, so the fixture keeps a plain pointer.
        label = new AutoSizeLabel(&host);
        label->OnClick = [this](QWidget& sender) {
            EXPECT_EQ(&sender, label);
            ++clicks;
        };
        host.show();
        // Keyboard focus belongs to the active window, so the accelerator test needs the host to
        // be active before it can check hasFocus.
        QApplication::setActiveWindow(&host);
    }

    static int lineHeight(const QFont& font = testFont()) { return QFontMetrics(font).height(); }
    // The extent of one line of text, whole pixels rounded up.
    static int advance(const QString& text, const QFont& font = testFont()) {
        return QFontMetrics(font).size(Qt::TextSingleLine, text).width();
    }

    Host host;
    AutoSizeLabel* label;
    int clicks = 0;
};

TEST_F(AutoSizeLabelTest, SizesItselfToItsCaptionKeepingTheEdgeItsAlignmentHolds) {
    struct Row {
        const char* caption;
        TAlignment alignment;
        QRect expected;
    };
    // The starting rectangle runs from x = 50 to 250. A right-aligned caption 70 pixels wide would
    // therefore start at 180, while left-aligned and centred captions both keep x = 50.
    const int resistenza = advance(QStringLiteral("Resistenza"));
    const Row rows[] = {
        {"Resistenza", controls::taLeftJustify, QRect(50, 10, resistenza, lineHeight())},
        {"Resistenza", controls::taCenter, QRect(50, 10, resistenza, lineHeight())},
        {"Resistenza", controls::taRightJustify,
         QRect(250 - resistenza, 10, resistenza, lineHeight())},
        // The accelerator's ampersand takes no room.
        {"&Giri", controls::taLeftJustify,
         QRect(50, 10, advance(QStringLiteral("Giri")), lineHeight())},
        // An empty caption keeps one line, as wide as a space.
        {"", controls::taLeftJustify, QRect(50, 10, advance(QStringLiteral(" ")), lineHeight())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        // Several rows share a caption, so a different one is set first to make the last
        // SetCaption a real change. The rectangle is set after the alignment, so that the final
        // caption starts from the full 200 by 40 area.
        label->SetCaption(QStringLiteral("x"));
        label->SetAlignment(row.alignment);
        label->setGeometry(50, 10, 200, 40);
        label->SetCaption(QString::fromUtf8(row.caption));
        EXPECT_EQ(label->geometry(), row.expected);
    }
}

TEST_F(AutoSizeLabelTest, WrappedTextKeepsTheWidthAndFitsTheHeight) {
    // 60 pixels are too narrow for the five words on one line, and the starting height of 10 is
    // too low for the wrapped text, so the label has to grow downwards.
    label->setGeometry(50, 10, 60, 10);
    label->SetWordWrap(true);
    label->SetCaption(QStringLiteral("uno due tre quattro cinque"));
    EXPECT_EQ(label->x(), 50);
    EXPECT_EQ(label->width(), 60);
    EXPECT_GE(label->height(), 3 * lineHeight());
}

TEST_F(AutoSizeLabelTest, WithoutAutoSizeTheRectangleStays) {
    // Sizing is turned off before the rectangle is set; the caption that follows must then leave
    // all four values alone.
    label->SetAutoSize(false);
    label->setGeometry(50, 10, 200, 40);
    label->SetCaption(QStringLiteral("Resistenza"));
    EXPECT_EQ(label->geometry(), QRect(50, 10, 200, 40));
}

TEST_F(AutoSizeLabelTest, AnOwnOrInheritedFontChangeResizesIt) {
    QFont large = testFont();
    large.setPixelSize(30);
    for (const bool inherited : {false, true}) {
        SCOPED_TRACE(inherited ? "inherited" : "own");
        host.setFont(testFont());
        // A default QFont clears the label's own font, so it takes the host's again. Without this,
        // the label could keep a font of its own and the inherited case would prove nothing.
        label->setFont(QFont());
        label->SetCaption(QStringLiteral("Resistenza"));
        ASSERT_EQ(label->height(), lineHeight());
        if (inherited)
            host.setFont(large);
        else
            label->setFont(large);
        EXPECT_EQ(label->height(), lineHeight(large));
        EXPECT_EQ(label->width(),
                  QFontMetrics(large).horizontalAdvance(QStringLiteral("Resistenza")));
    }
}

TEST_F(AutoSizeLabelTest, PaintsNoBackgroundUnlessOpaque) {
    // A space leaves no ink, so the sampled pixel shows either the label's background or the host
    // behind it.
    label->SetCaption(QStringLiteral(" "));
    QPalette colours = label->palette();
    // Yellow is set while the label is still transparent, so the first check proves that the
    // colour is ignored until SetTransparent(false).
    colours.setColor(QPalette::Window, Qt::yellow);
    label->setPalette(colours);
    EXPECT_TRUE(label->Transparent());
    EXPECT_TRUE(sameColour(host.grabUnder(*label).pixel(1, 1), Host::kColour));
    label->SetTransparent(false);
    EXPECT_TRUE(sameColour(host.grabUnder(*label).pixel(1, 1), Qt::yellow));
}

TEST_F(AutoSizeLabelTest, AClickIsALeftPressAndReleaseInside) {
    struct Row {
        const char* name;
        std::function<void(AutoSizeLabel&)> mouse;
        int clicks;
    };
    const QPoint inside(2, 2);
    const Row rows[] = {
        {"press and release inside",
         [&](AutoSizeLabel& l) {
             QTest::mousePress(&l, Qt::LeftButton, {}, inside);
             QTest::mouseRelease(&l, Qt::LeftButton, {}, inside);
         },
         1},
        {"release outside",
         [&](AutoSizeLabel& l) {
             QTest::mousePress(&l, Qt::LeftButton, {}, inside);
             // Five pixels beyond the right edge: the press began on the label, but the release
             // decides that it is no click.
             QTest::mouseRelease(&l, Qt::LeftButton, {}, QPoint(l.width() + 5, 2));
         },
         0},
        {"right button",
         [&](AutoSizeLabel& l) {
             QTest::mousePress(&l, Qt::RightButton, {}, inside);
             QTest::mouseRelease(&l, Qt::RightButton, {}, inside);
         },
         0},
        // The second release of a double-click is no second click.
        {"double-click",
         [&](AutoSizeLabel& l) {
             QTest::mousePress(&l, Qt::LeftButton, {}, inside);
             QTest::mouseRelease(&l, Qt::LeftButton, {}, inside);
             QTest::mouseDClick(&l, Qt::LeftButton, {}, inside);
             QTest::mouseRelease(&l, Qt::LeftButton, {}, inside);
         },
         1},
    };
    label->SetCaption(QStringLiteral("Resistenza"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the count left by the row before, so each row is judged on its own clicks.
        clicks = 0;
        row.mouse(*label);
        EXPECT_EQ(clicks, row.clicks);
    }
}

TEST_F(AutoSizeLabelTest, TheAcceleratorFocusesTheFocusControl) {
    auto* edit = new QLineEdit(&host);
    edit->move(100, 100);
    edit->show();
    auto* other = new QLineEdit(&host);
    other->show();
    // Focus starts on another field, so finding it on edit afterwards can only come from the
    // accelerator.
    other->setFocus();
    label->SetFocusControl(edit);
    label->SetCaption(QStringLiteral("&Giri"));
    EXPECT_EQ(label->buddy(), edit);
    // Alt+G matches the letter after the ampersand in "&Giri".
    QTest::keyClick(&host, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
    // The label must forget a deleted focus control instead of keeping a dangling pointer.
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr);
}

}  // namespace
