#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/entry/FilteringFields.h"

namespace {

struct Shortcut {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const QString kClipboard = QStringLiteral("abc-1e5xyz");

// No filtering field takes text from the clipboard, or gives it any, through a shortcut: the
// whole text is selected, so that any paste, copy or cut would show.
TEST(ClipboardKeys, DoNothingInAFilteringFieldWhoseContextMenuStillPastes) {
    const Shortcut shortcuts[] = {
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
        {"Paste key", Qt::Key_Paste, Qt::NoModifier},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
    };
    painting_fixtures::Host host;
    host.show();
    QApplication::setActiveWindow(&host);
    QClipboard& clipboard = *QApplication::clipboard();
    for (const filtering_fields::Field& f : filtering_fields::all()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<QLineEdit> edit(f.make(host));
        edit->show();
        edit->setFocus();
        for (const Shortcut& shortcut : shortcuts) {
            SCOPED_TRACE(shortcut.name);
            clipboard.setText(kClipboard);
            edit->setText(QStringLiteral("12"));
            edit->selectAll();
            // No text: QTest has none for the Paste key, and a control key's comes from its key.
            QTest::sendKeyEvent(QTest::Click, edit.get(), shortcut.key, QString(),
                                shortcut.modifiers);
            EXPECT_EQ(edit->text(), u"12");
            EXPECT_EQ(clipboard.text(), kClipboard);
        }
        edit->setText(QStringLiteral("12"));
        edit->selectAll();
        const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QStringLiteral("&Paste")))
                paste = action;
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        EXPECT_EQ(edit->text(), kClipboard) << "the menu pastes unfiltered";
    }
}

}  // namespace
