// A middle-click pastes X11's primary selection: only a real X server has one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <memory>

#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/entry/FilteringFields.h"

namespace {

// What the user selected elsewhere: letters, an exponent and a minus among digits.
const QString kSelected = QStringLiteral("abc-1e5xyz12");

// The selection goes into each filtering field as its characters typed would: what the field's
// filter refuses never shows, not even until Enter.
TEST(SelectionPaste, AMiddleClickPastesOnlyWhatTheKeyFilterKeeps) {
    QClipboard& clipboard = *QApplication::clipboard();
    if (!clipboard.supportsSelection())
        GTEST_SKIP() << "the platform has no primary selection; run under an X server";
    painting_fixtures::Host host;
    host.show();
    QApplication::setActiveWindow(&host);
    for (const filtering_fields::Field& f : filtering_fields::all()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<QLineEdit> edit(f.make(host));
        edit->show();
        edit->clear();
        clipboard.setText(kSelected, QClipboard::Selection);
        ASSERT_EQ(clipboard.text(QClipboard::Selection), kSelected);
        const QPoint at(4, edit->height() / 2);
        // The press may focus the field, which then shows its value: the paste goes where the
        // press left the cursor.
        QTest::mousePress(edit.get(), Qt::MiddleButton, {}, at);
        std::unique_ptr<QLineEdit> typed(f.make(host));
        typed->show();
        typed->setText(edit->text());
        typed->setCursorPosition(edit->cursorPosition());
        QTest::keyClicks(typed.get(), kSelected);

        QTest::mouseRelease(edit.get(), Qt::MiddleButton, {}, at);
        EXPECT_EQ(edit->text(), typed->text());
        EXPECT_TRUE(edit->text().contains(QStringLiteral("12")));
        EXPECT_FALSE(edit->text().contains(u'x'));
    }
}

}  // namespace
