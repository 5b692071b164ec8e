#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "controls/entry/ClipboardMouse.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/entry/FilteringFields.h"

namespace {

// Letters, an exponent and a minus among digits: most of it no filter lets in.
const QString kDroppedText = QStringLiteral("abc-1e5xyz");

// A dragged text dropped on a filtering field, even when the event is sent straight to it: the
// field refuses it and keeps its text.
TEST(ClipboardMouse, EveryFilteringFieldRefusesADroppedText) {
    painting_fixtures::Host host;
    host.show();
    QMimeData dragged;
    dragged.setText(kDroppedText);
    for (const filtering_fields::Field& f : filtering_fields::all()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<QLineEdit> edit(f.make(host));
        edit->show();
        edit->setText(QStringLiteral("12"));
        EXPECT_FALSE(edit->acceptDrops());
        const QPoint at(4, edit->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(edit.get(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(edit.get(), &drop);
        EXPECT_FALSE(drop.isAccepted());
        EXPECT_EQ(edit->text(), u"12");
    }
}

// Text that arrives whole comes out as the same characters typed one by one: the field's own
// filter drops letters and a misplaced minus, and keeps the rest where it stands.
TEST(ClipboardMouse, TextTypedThroughTheKeyFilterKeepsWhatTypingKeeps) {
    painting_fixtures::Host host;
    host.show();
    const struct {
        const char* start;
        int cursor;
    } rows[] = {{"", 0}, {"7", 1}, {"7", 0}};
    for (const filtering_fields::Field& f : filtering_fields::all()) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message()
                         << f.name << " into \"" << row.start << "\" at " << row.cursor);
            std::unique_ptr<QLineEdit> typed(f.make(host));
            std::unique_ptr<QLineEdit> pasted(f.make(host));
            for (QLineEdit* edit : {typed.get(), pasted.get()}) {
                edit->show();
                edit->setText(QString::fromLatin1(row.start));
                edit->setCursorPosition(row.cursor);
            }
            QTest::keyClicks(typed.get(), kDroppedText + QStringLiteral("9"));
            // A line break in the middle settles nothing: it is dropped like any control
            // character.
            auto& steps = dynamic_cast<controls::KeySteps&>(*pasted);
            controls::typeThroughKeyFilter(*pasted, steps, kDroppedText + QStringLiteral("\r9"));
            EXPECT_EQ(pasted->text(), typed->text());
            EXPECT_FALSE(pasted->text().contains(QStringLiteral("e")));
        }
    }
}

}  // namespace
