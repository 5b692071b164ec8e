/*
 * Drives a TraceDialog through its widgets and checks what it writes to the trace settings, which
 * messages it shows and when it calls back to its owner. The fixture opens a fresh settings file
 * in a temporary folder and builds the dialog over a visible window; its lambdas count the
 * callbacks. Tests that edit call open(row) first, act on a widget, then compare the settings in
 * memory or the file on disk. Answers to message and colour dialogs have to be scripted before the
 * action that shows them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>
#include <map>
#include <string>

#include "scope/traces/TraceDialog.h"
#include "scope/traces/TraceSettings.h"
#include "tests/support/FakeTextSource.h"
#include "tests/support/FileContent.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDataFolder.h"

namespace {

// As the window lists them: the channels with a trace.
const QStringList kListed{QStringLiteral("P001"), QStringLiteral("P002"), QStringLiteral("P003"),
                          QStringLiteral("P004"), QStringLiteral("P007"), QStringLiteral("P008"),
                          QStringLiteral("P009"), QStringLiteral("P010"), QStringLiteral("P011")};

using platform::MessageAnswer;
using platform::MessageIcon;
using scope::TraceDialog;
using scope::TraceSettings;
using testing_support::ScriptedDialogs;

// Every key of every section, as "P002/Style" → "0".
std::map<std::string, std::string> everyKey(const TraceSettings& settings) {
    // Reads the ini object held in memory, so edits show up before any save. Comparing whole maps
    // catches a key that was added or dropped as well as one whose value changed.
    std::map<std::string, std::string> keys;
    QStringList sections;
    settings.Ini().ReadSections(sections);
    for (const QString& section : sections) {
        QStringList lines;
        settings.Ini().ReadSectionValues(section, lines);
        // Just the first equals sign splits a line, so "Name=a=b" would give the key "Name" and
        // the value "a=b".
        for (const QString& line : lines)
            keys[(section + u'/' + line.section(u'=', 0, 0)).toStdString()] =
                line.section(u'=', 1).toStdString();
    }
    return keys;
}

// Public: the edit table's rows act on the fixture.
class TraceDialogTest : public testing::Test {
public:
    // The settings path is built from data.path() in the initialiser, so data must stay declared
    // before settings: members are initialised in declaration order.
    TraceDialogTest() : settings(TraceSettings::PathIn(data.path())) {
        // The opening test computes the dialog's centred position from this size, so both have to
        // change together.
        window.resize(968, 687);
        window.show();
        settings.Open(texts);
        dialog = new TraceDialog(window, {settings, texts, [] { return QStringLiteral("Grafico"); },
                                          [this] { ++checksSaved; },
                                          [this] {
                                              // howApplied is read when the dialog calls, not when
                                              // the fixture is built, so a test may still set it
                                              // after construction.
                                              ++applied;
                                              return howApplied;
                                          },
                                          [] { return kListed; }});
    }

    // Shows the dialog and selects a trace by its row in kListed, counted from 0: open(1) selects
    // P002 and open(2) selects P003. The selection comes second because opening selects the first
    // row itself.
    void open(int row) {
        dialog->MenuGestioneTracceClick();
        dialog->TreeView->setCurrentItem(dialog->TreeView->topLevelItem(row));
    }

    // Sends just the key release, without a press before it. sendEvent delivers it before
    // returning, so the result can be checked at once and the event may live on the stack.
    void pressEnterIn(QLineEdit& edit) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&edit, &release);
    }

    // Maps the global position on each call, because the panel may have moved since the last
    // event. For a grip at (5, 5) and a panel already shifted by (10, 5), the global point grip +
    // (30, 20) becomes the local point (25, 20).
    void mouse(QEvent::Type type, QPoint global, Qt::KeyboardModifiers modifiers) {
        const QPoint local = dialog->mapFromGlobal(global);
        QMouseEvent event(type, local, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          modifiers);
        QApplication::sendEvent(dialog, &event);
    }

    testing_support::TempDataFolder data;
    testing_support::FakeTextSource texts;
    ScriptedDialogs dialogs;
    TraceSettings settings;
    QWidget window;
    TraceDialog* dialog = nullptr;
    int checksSaved = 0;
    int applied = 0;
    // With InPlace a successful OK ends with a message, so a test that clicks OK with this value
    // has to script an answer.
    TraceDialog::Applied howApplied = TraceDialog::Applied::InPlace;
};

TEST_F(TraceDialogTest, OpeningListsTheNineTracesWithTheirVisibilityIcons) {
    dialog->MenuGestioneTracceClick();
    EXPECT_EQ(checksSaved, 1);
    EXPECT_FALSE(dialog->isHidden());
    EXPECT_EQ(dialog->pos(), QPoint((968 - dialog->width()) / 2, (687 - dialog->height()) / 2));
    // P005 and P006 are not listed, so the numbers jump from 269 for P004 to 273 for P007.
    const int numbers[] = {266, 267, 268, 269, 273, 274, 275, 276, 277};
    ASSERT_EQ(dialog->TreeView->topLevelItemCount(), 9);
    // Icons are compared as rendered pixels, with row 0, a visible trace, as the reference.
    const QImage shown = dialog->TreeView->topLevelItem(0)->icon(0).pixmap(16).toImage();
    for (int row = 0; row < 9; ++row) {
        const QTreeWidgetItem* node = dialog->TreeView->topLevelItem(row);
        EXPECT_EQ(node->text(0), QStringLiteral("T%1").arg(numbers[row]));
        // Only the trimmer trace (P004) is hidden by default.
        EXPECT_EQ(node->icon(0).pixmap(16).toImage() == shown, row != 3) << row;
    }
    EXPECT_EQ(dialog->TreeView->currentItem(), dialog->TreeView->topLevelItem(0));
    EXPECT_EQ(dialog->LabelSeriesName->text(), QStringLiteral("T266"));
}

// Each row selects P002, performs one edit and expects the earlier snapshot plus the keys in
// `changed`, so a stray write to another key or another trace fails the row.
TEST_F(TraceDialogTest, EachEditWritesOnlyItsOwnKeysOfTheSelectedTrace) {
    const struct {
        const char* edit;
        std::function<void(TraceDialogTest&)> act;
        std::map<std::string, std::string> changed;
    } rows[] = {
        {"style",
         [](TraceDialogTest& t) { t.dialog->ComboBoxStyle->setCurrentIndex(4); },
         {{"P002/Style", "4"}}},
        {"visible",
         [](TraceDialogTest& t) {
             // On its box: the text ends well before the widget does.
             QTest::mouseClick(t.dialog->CheckBoxTraceVisible, Qt::LeftButton, {}, QPoint(6, 10));
         },
         {{"P002/Visible", "0"}}},
        {"double click",
         [](TraceDialogTest& t) { t.dialog->TreeViewDblClick(); },
         {{"P002/Visible", "0"}}},
        {"colour",
         [](TraceDialogTest& t) {
             // The colour is stored as a decimal number: 0x112233 is 17 * 65536 + 34 * 256 + 51 =
             // 1122867. The answer is scripted first because the click opens the colour dialog.
             t.dialogs.answerColour(0x112233);
             QTest::mouseClick(t.dialog->ButtonColor, Qt::LeftButton);
         },
         {{"P002/Color", "1122867"}}},
        {"width", [](TraceDialogTest& t) { t.dialog->UpDown1->stepBy(1); }, {{"P002/Width", "4"}}},
        {"factors",
         [](TraceDialogTest& t) {
             // Enter in one factor box writes both factors, so both texts are set before the key
             // is sent.
             t.dialog->EditGraphFactor->setText(QStringLiteral("2.5"));
             t.dialog->EditFileFactor->setText(QStringLiteral("3"));
             t.pressEnterIn(*t.dialog->EditGraphFactor);
         },
         {{"P002/GraphFactor", "2.5"}, {"P002/FileFactor", "3"}}},
    };
    for (const auto& row : rows) {
        open(1);
        const auto before = everyKey(settings);
        row.act(*this);
        auto expected = before;
        for (const auto& [key, value] : row.changed)
            expected[key] = value;
        EXPECT_EQ(everyKey(settings), expected) << row.edit;
        // A recorded colour dialog is fine here, but a message would mean that the edit was
        // refused.
        for (const ScriptedDialogs::Shown& shown : dialogs.shown())
            EXPECT_NE(shown.kind, ScriptedDialogs::Kind::Message) << row.edit;
        // Discards the edit so that the next row starts from the saved values. Both visibility
        // rows expect 0 and so need the trace visible at the start; the width row expects 4 as one
        // step up from 3.
        dialog->ButtonCancelClick();
    }
}

TEST_F(TraceDialogTest, AnUnreadableOrNegativeFactorIsRefusedAndNothingIsWritten) {
    for (const char* text : {"abc", "-1"}) {
        // One answer per round, as each refused text shows a message. The checks below use back(),
        // the newest entry, so earlier rounds do not disturb them.
        dialogs.answerMessage(MessageAnswer::Ok);
        open(0);
        const auto before = everyKey(settings);
        dialog->EditGraphFactor->setText(QString::fromLatin1(text));
        pressEnterIn(*dialog->EditGraphFactor);
        EXPECT_EQ(everyKey(settings), before) << text;
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Error: this value is not valid!"));
        EXPECT_EQ(dialogs.shown().back().icon, MessageIcon::Stop);
        EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Grafico"));
    }
}

TEST_F(TraceDialogTest, OkSavesAppliesAndSaysSo) {
    open(1);
    dialog->ComboBoxStyle->setCurrentIndex(4);
    dialogs.answerMessage(MessageAnswer::Ok);
    QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
    // Stops here if no message came, as the lines below index the first entry.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("T187"));
    EXPECT_EQ(dialogs.shown()[0].icon, MessageIcon::Information);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(dialog->isHidden());
    // A second object reads the file from disk, so the check proves that the style was saved and
    // not just changed in memory.
    TraceSettings reread(settings.Path());
    ASSERT_TRUE(reread.LoadEncryptedIni());
    EXPECT_EQ(reread.Read(2).style, 4);
}

TEST_F(TraceDialogTest, OkThatReloadsTheShownFileSavesWithoutSayingSo) {
    open(1);
    dialog->ComboBoxStyle->setCurrentIndex(4);
    // No answer is scripted, because this result makes the dialog skip the closing message.
    howApplied = TraceDialog::Applied::ByReloadingTheFile;
    QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(dialog->isHidden());
    TraceSettings reread(settings.Path());
    ASSERT_TRUE(reread.LoadEncryptedIni());
    EXPECT_EQ(reread.Read(2).style, 4);
}

TEST_F(TraceDialogTest, AFailedSaveShowsWhyAndAppliesNothing) {
    open(1);
    // Puts a folder where the settings file was, so the save cannot write to that path. The file
    // exists by now because Open in the fixture wrote it.
    ASSERT_TRUE(QFile::remove(settings.Path()));
    ASSERT_TRUE(QDir().mkpath(settings.Path()));
    dialogs.answerMessage(MessageAnswer::Ok);
    QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Error: It's impossible to save the config file!"));
    EXPECT_EQ(dialogs.shown()[0].icon, MessageIcon::Stop);
    // The panel closes even though the save failed, but the apply callback must not run.
    EXPECT_EQ(applied, 0);
    EXPECT_TRUE(dialog->isHidden());
}

TEST_F(TraceDialogTest, CancelLeavesTheFileAsItWas) {
    // Compares raw bytes: the style and width edits change the settings in memory, and Cancel must
    // not let them reach the disk.
    const QByteArray before = testing_support::fileContent(settings.Path());
    open(2);
    dialog->ComboBoxStyle->setCurrentIndex(2);
    dialog->UpDown1->stepBy(1);
    QTest::mouseClick(dialog->ButtonCancel, Qt::LeftButton);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(testing_support::fileContent(settings.Path()), before);
}

TEST_F(TraceDialogTest, OnlyADragWithCtrlMovesThePanel) {
    dialog->MenuGestioneTracceClick();
    const struct {
        Qt::KeyboardModifiers modifiers;
        QPoint moved;
    } rows[] = {{Qt::NoModifier, QPoint(0, 0)}, {Qt::ControlModifier, QPoint(30, 20)}};
    for (const auto& row : rows) {
        // The start is taken afresh for each row. Moves are measured from the grip, not added up:
        // (10, 5) followed by (30, 20) ends at (30, 20), not at (40, 25).
        const QPoint start = dialog->pos();
        const QPoint grip = dialog->mapToGlobal(QPoint(5, 5));
        mouse(QEvent::MouseButtonPress, grip, row.modifiers);
        mouse(QEvent::MouseMove, grip + QPoint(10, 5), row.modifiers);
        mouse(QEvent::MouseMove, grip + QPoint(30, 20), row.modifiers);
        mouse(QEvent::MouseButtonRelease, grip + QPoint(30, 20), row.modifiers);
        EXPECT_EQ(dialog->pos() - start, row.moved) << int(row.modifiers);
    }
}

TEST_F(TraceDialogTest, TheSwatchShowsTheHandWhileTheMouseIsOverIt) {
    dialog->MenuGestioneTracceClick();
    // Enter and Leave are sent directly, so the result does not depend on where the real pointer
    // is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(dialog->PanelColor, &enter);
    EXPECT_EQ(dialog->PanelColor->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(dialog->PanelColor, &leave);
    EXPECT_EQ(dialog->PanelColor->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
