/*
 * Checks a message box that builds its buttons, text, picture and password field from a context
 * number and a set of buttons. Build has to run before the parts can be looked up by object name
 * or the box shown. The tests then click, type or reject and read the result, the tab order and
 * the positions. ShowModal blocks, so tests that use it queue their action with a timer
 * beforehand, and it runs inside the modal loop.
 */
#include "controls/zip/TZipDialogBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "tests/support/BeepRecorder.h"

namespace {

using zip::TMsgDlgBtn;

// The events go straight to the widget, so it needs no focus. The key code is 0 because only the
// text of the event is meant to count.
void typeInto(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

// The widget that Tab moves to from `widget`.
QWidget* nextTabStop(QWidget* widget) {
    QWidget* next = widget->nextInFocusChain();
    // The focus chain is a ring, so the search ends at the starting widget if no other one accepts
    // Tab.
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

std::vector<QPushButton*> buttonsOf(const TZipDialogBox& box) {
    std::vector<QPushButton*> buttons;
    // The buttons are named zadlg1, zadlg2 and so on. The search stops at the first name not
    // found, so the numbering must have no gaps.
    for (int n = 1;; ++n) {
        auto* button = box.findChild<QPushButton*>(QStringLiteral("zadlg%1").arg(n));
        if (!button)
            return buttons;
        buttons.push_back(button);
    }
}

TEST(TZipDialogBox, ButtonSets) {
    struct Row {
        zip::TMsgDlgButtons set;
        QStringList captions;
        std::vector<int> results;
        int defaultIndex;
        int escapeResult;
    };
    // The order of the buttons is fixed and does not follow the set, so Cancel and OK given in
    // that order show OK first. Escape gives the result of Cancel or No where there is one, and
    // otherwise 1, even without an OK button. In the last row six values give four buttons, as
    // Help and Close add none.
    const Row rows[] = {
        {{TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbOK}, {"&OK", "&Cancel"}, {1, 2}, 0, 2},
        {{TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes}, {"&Yes", "&No"}, {6, 7}, 0, 7},
        {{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore},
         {"&Abort", "&Retry", "&Ignore"},
         {3, 4, 5},
         1,
         1},
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbHelp, TMsgDlgBtn::mbClose, TMsgDlgBtn::mbAll,
          TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbYesToAll},
         {"&Yes", "CancelAll", "NoToAll", "YesToAll"},
         {6, 12, 13, 14},
         0,
         1},
    };
    for (const Row& row : rows) {
        TZipDialogBox box(nullptr, 0x130001);
        box.Build(QStringLiteral("Question"), QStringLiteral("Go on?"), row.set);
        const std::vector<QPushButton*> buttons = buttonsOf(box);
        ASSERT_EQ(buttons.size(), static_cast<std::size_t>(row.captions.size()));
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->text(), row.captions[static_cast<qsizetype>(i)]);
            EXPECT_EQ(buttons[i]->isDefault(), static_cast<int>(i) == row.defaultIndex);
            if (i > 0) {
                // Tab has to follow the order from left to right, so both are checked for each
                // pair of neighbours.
                EXPECT_EQ(nextTabStop(buttons[i - 1]), buttons[i]);
                EXPECT_GT(buttons[i]->x(), buttons[i - 1]->x());
            }
            // Sets a value no button returns, so the result of the previous click cannot pass for
            // this one.
            box.setResult(-1);
            buttons[i]->click();
            EXPECT_EQ(box.result(), row.results[i]);
        }
        box.reject();
        EXPECT_EQ(box.result(), row.escapeResult);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Question"));
    }
}

TEST(TZipDialogBox, PasswordField) {
    TZipDialogBox box(nullptr, 0x140000);
    box.Build(QStringLiteral("Password"), QStringLiteral("Enter Password "),
              {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel});
    auto* field = box.findChild<QLineEdit*>(QStringLiteral("zadEdit"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->maxLength(), 80);
    EXPECT_FALSE(box.findChild<QLabel*>(QStringLiteral("Image")));
    const std::vector<QPushButton*> buttons = buttonsOf(box);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(nextTabStop(field), buttons[0]);
    // The ring closes here: Tab goes from the field through the buttons and back to the field.
    EXPECT_EQ(nextTabStop(buttons[1]), field);
    // The field must have room for its maximum of 80 characters at average width, and the box has
    // to grow with it.
    EXPECT_GE(field->width(), 80 * box.averageCharWidth());
    EXPECT_GE(box.width(), 80 * box.averageCharWidth());
    EXPECT_GT(buttons[0]->y(), field->y() + field->height());
    box.show();
    // Focus settles only after the box is shown and its events have been handled.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field);
    box.hide();

    // The counterpart without a password field: the box may stay narrower than 80 characters, and
    // PwdText is empty.
    TZipDialogBox message(nullptr, 0x110000);
    message.Build(QStringLiteral("Error"), QStringLiteral("Failed"), {TMsgDlgBtn::mbOK});
    EXPECT_FALSE(message.findChild<QLineEdit*>());
    EXPECT_TRUE(message.PwdText().isEmpty());
    EXPECT_LT(message.width(), 80 * message.averageCharWidth());
}

TEST(TZipDialogBox, AContextWithoutTypeIsAWarning) {
    testing_support::BeepRecorder beeps;
    // The other contexts here carry their type in the higher digits, as in 0x110000. 0x0005 has
    // nothing there, so the box falls back to a warning.
    TZipDialogBox box(nullptr, 0x0005);
    EXPECT_EQ(box.DialogType(), zip::kZipDialogWarning);
    box.Build(QString(), QStringLiteral("Careful"), {TMsgDlgBtn::mbOK});
    EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("Image")));
    // The box is also the context object of the timer, so the callback is dropped if the box is
    // destroyed first.
    QTimer::singleShot(0, &box, [&box] { box.reject(); });
    // Rejecting a box that has neither Cancel nor No gives 1.
    EXPECT_EQ(box.ShowModal(), 1);
    EXPECT_EQ(beeps.beeps(), std::vector<platform::BeepKind>{platform::BeepKind::Exclamation});
    // An empty title is replaced by the display name of the application.
    EXPECT_EQ(box.windowTitle(), QApplication::applicationDisplayName());

    struct Row {
        int context;
        std::vector<platform::BeepKind> beeps;
    };
    const Row rows[] = {
        {0x110000, {platform::BeepKind::Stop}},
        {0x120000, {platform::BeepKind::Default}},
        {0x130000, {platform::BeepKind::Default}},
        {0x140000, {}},
    };
    for (const Row& row : rows) {
        // The recorder outlives all the boxes, so the sounds of the previous row must be removed
        // first.
        beeps.clear();
        TZipDialogBox typed(nullptr, row.context);
        typed.Build(QString(), QStringLiteral("Text"), {TMsgDlgBtn::mbOK});
        QTimer::singleShot(0, &typed, [&typed] { typed.reject(); });
        typed.ShowModal();
        EXPECT_EQ(beeps.beeps(), row.beeps) << std::hex << row.context;
    }
}

TEST(TZipDialogBox, RightToLeftMirrorsTheTextAndTheField) {
    const QString text = QStringLiteral("A text long enough to need some room in the box");
    TZipDialogBox leftToRight(nullptr, 0x140000);
    leftToRight.Build(QString(), text, {TMsgDlgBtn::mbOK});
    // This setting applies to the whole application. It is put back before the first assertion,
    // because an ASSERT that fails leaves the test at once and later tests would run mirrored.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TZipDialogBox rightToLeft(nullptr, 0x140000);
    rightToLeft.Build(QString(), text, {TMsgDlgBtn::mbOK});
    QApplication::setLayoutDirection(Qt::LeftToRight);

    const auto* label = leftToRight.findChild<QLabel*>(QStringLiteral("zadText"));
    const auto* mirroredLabel = rightToLeft.findChild<QLabel*>(QStringLiteral("zadText"));
    const auto* field = leftToRight.findChild<QLineEdit*>(QStringLiteral("zadEdit"));
    const auto* mirroredField = rightToLeft.findChild<QLineEdit*>(QStringLiteral("zadEdit"));
    ASSERT_TRUE(label && mirroredLabel && field && mirroredField);
    // A mirrored item is as far from the right edge as the original is from the left.
    EXPECT_EQ(mirroredLabel->x(), leftToRight.width() - label->x() - label->width());
    // The field is mirrored within the area between the margins, not within the whole box. Each
    // margin is 8 * average width / 4, so an average width of 7 gives 14 on each side and takes 28
    // from the box.
    const int contentWidth = leftToRight.width() - 2 * (8 * leftToRight.averageCharWidth() / 4);
    EXPECT_EQ(mirroredField->x(), contentWidth - field->x() - field->width());
    // The button keeps its place in both directions.
    EXPECT_EQ(buttonsOf(rightToLeft)[0]->x(), buttonsOf(leftToRight)[0]->x());
}

TEST(TZipDialogBox, TypingAPasswordAndPressingOk) {
    TZipDialogBox box(nullptr, 0x140000);
    box.Build(QStringLiteral("Password"), QStringLiteral("Enter Password "),
              {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel});
    QTimer::singleShot(0, &box, [&box] {
        typeInto(box.findChild<QLineEdit*>(QStringLiteral("zadEdit")), QStringLiteral("s3cret"));
        box.findChild<QPushButton*>(QStringLiteral("zadlg1"))->click();
    });
    EXPECT_EQ(box.ShowModal(), 1);
    // The password can still be read after the box has closed.
    EXPECT_EQ(box.PwdText(), QStringLiteral("s3cret"));
}

}  // namespace
