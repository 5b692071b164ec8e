/*
 * Drives the main window through create, show and close, and checks which sizes, positions and
 * flags it takes from Velmor.ini and which it writes back. Stored values are put into the ini
 * before create, so the new window starts from them. A LiveValueWindowDouble takes the place of
 * the live panel and records where it gets placed. After the close the tests look at the file on
 * disk, as raw bytes, as a list of keys or through a new TMemIniData, so they judge what a next
 * start would find.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <functional>

#include "device/files/ini/MemIniData.h"
#include "tests/app/FormMainUnderTest.h"
#include "tests/app/main/LiveValueWindowDouble.h"
#include "tests/support/FileSizeBudget.h"

namespace {

// Reduces an ini to its keys in file order. Trimming drops the carriage return that splitting on
// the line feed leaves behind, and blank lines are skipped. A section header has no equals sign,
// so it comes through whole: "MainLeft=30" gives "MainLeft", while "[Configuration]" stays as it
// is.
QStringList keyLines(const QByteArray& ini) {
    QStringList keys;
    for (const QByteArray& line : ini.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            keys << QString::fromLatin1(trimmed.split('=').front());
    }
    return keys;
}

// Pins the screen under the other tests: the 1024 by 768 and 1024 by 800 windows they expect fit
// inside it, and "off the screen" is meant relative to it.
TEST(GeometrySettings, TheTestScreenIs1280By1024) {
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 1024));
}

TEST(GeometrySettings, AnEmptyIniGivesTheDefaultSize) {
    FormMainUnderTest under;
    // An ini that exists but has no content; the fresh file test further down covers a start for
    // which no ini is written at all.
    under.data.writeFile(QStringLiteral("Velmor.ini"), QByteArray());
    app::TFormMain& window = under.create();
    EXPECT_EQ(window.size(), QSize(1024, 768));
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
}

// Each key falls back by itself: "wide" is no number, so the width becomes 1024, while the valid
// 800 beside it is still used. The flag is read as a number too, so 2 counts as set just as 1
// would.
TEST(GeometrySettings, AnUnreadableNumberTakesItsDefaultAndFlagsReadAsNumbers) {
    FormMainUnderTest under;
    under.data.writeFile(
        QStringLiteral("Velmor.ini"),
        "[Configuration]\r\nMainWidth=wide\r\nMainHeight=800\r\nVerticalPanel=2\r\n");
    app::TFormMain& window = under.create();
    EXPECT_EQ(window.size(), QSize(1024, 800));
    EXPECT_TRUE(window.action(QStringLiteral("ActionVerticalPanel"))->isChecked());
}

TEST(GeometrySettings, StoredValuesOffTheScreenAreNeitherUsedNorWrittenBack) {
    FormMainUnderTest under;
    // Both tops are the limits of a 32-bit int, so a range check that adds to or subtracts from
    // them before comparing could overflow.
    under.data.writeFile(QStringLiteral("Velmor.ini"),
                         "[Configuration]\r\nMainLeft=-100000\r\nMainTop=-2147483648\r\n"
                         "ShowLeft=-100000\r\nShowTop=2147483647\r\n");
    app::TFormMain& window = under.create();
    LiveValueWindowDouble live;
    window.setLiveValueWindow(&live);
    window.show();
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
    EXPECT_GE(window.x(), 0);
    EXPECT_GE(window.y(), 0);
    // Asserted rather than expected, because the next line indexes the first entry. The point 11,
    // 22 appears nowhere in the ini, which shows that the stored position was passed over.
    ASSERT_EQ(live.placed.size(), 1u);
    EXPECT_EQ(live.placed[0], QPoint(11, 22));
    ASSERT_TRUE(window.close());

    QFile file(under.iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TMemIniData ini(file);
    const QString section = QStringLiteral("Configuration");
    // The fallback of -1 makes a missing key fail in the same way as a negative one.
    for (const char* key : {"MainLeft", "MainTop", "ShowLeft", "ShowTop"})
        EXPECT_GE(ini.ReadInteger(section, QString::fromLatin1(key), -1), 0) << key;
}

// The two keys already in the file keep their lines and the other five are appended after them, so
// MainLeft and MainTop come first here. With a fresh file the order starts with ShowLeft and
// ShowTop instead.
TEST(GeometrySettings, ClosingWritesTheSevenKeysInOrder) {
    FormMainUnderTest under;
    under.data.writeFile(QStringLiteral("Velmor.ini"),
                         "[Configuration]\r\nMainLeft=30\r\nMainTop=40\r\n");
    app::TFormMain& window = under.create();
    LiveValueWindowDouble live;
    window.setLiveValueWindow(&live);
    window.show();
    ASSERT_TRUE(window.close());

    EXPECT_EQ(keyLines(under.iniContent()),
              QStringList({"[Configuration]", "MainLeft", "MainTop", "ShowLeft", "ShowTop",
                           "MainWidth", "MainHeight", "VerticalPanel"}));
    // Once closed, the window hands out no settings object, so the values below are read from the
    // file itself.
    TMemIniData* none = window.SettingsFile();
    EXPECT_EQ(none, nullptr);
    QFile file(under.iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TMemIniData ini(file);
    const QString section = QStringLiteral("Configuration");
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("ShowLeft"), -1), 11);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("ShowTop"), -1), 22);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("MainLeft"), -1), 30);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("MainWidth"), -1), 1024);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("MainHeight"), -1), 768);
    // Read as text, so that the flag must be stored as the digit 0 and not as a word or an empty
    // value.
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("VerticalPanel"), {}), QStringLiteral("0"));
}

TEST(GeometrySettings, ClosingWritesTheKeysOfAFreshFileInTheirOrder) {
    FormMainUnderTest under;
    app::TFormMain& window = under.create();
    LiveValueWindowDouble live;
    window.setLiveValueWindow(&live);
    window.show();
    ASSERT_TRUE(window.close());
    EXPECT_EQ(keyLines(under.iniContent()),
              QStringList({"[Configuration]", "ShowLeft", "ShowTop", "MainLeft", "MainTop",
                           "MainWidth", "MainHeight", "VerticalPanel"}));
}

TEST(GeometrySettings, AWindowMaximisedAtCloseIsMaximisedAtTheNextStart) {
    FormMainUnderTest under;
    under.create().showMaximized();
    // This close writes the state that the second create reads; nothing touches the ini in
    // between.
    ASSERT_TRUE(under.window->close());
    app::TFormMain& next = under.create();
    EXPECT_TRUE(next.windowState() & Qt::WindowMaximized);
}

TEST(GeometrySettings, ACloseRefusedWhileBusyLeavesTheFileAsItWas) {
    FormMainUnderTest under;
    const QByteArray before = "[Configuration]\r\nMainWidth=1000\r\nMainHeight=700\r\n";
    under.data.writeFile(QStringLiteral("Velmor.ini"), before);
    app::TFormMain& window = under.create();
    window.show();
    window.Busy = true;
    // The refusal has to come before any write: the window stays visible and the ini is compared
    // byte for byte, so even rewriting the same values in another layout would fail.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(under.iniContent(), before);
    window.Busy = false;
}

// Neither write is one the user asked for: a full disk is told on standard error, never in a box
// that stops the close or the disconnection.
TEST(GeometrySettings, ADiskFullKeepsTheOldFileAndSaysSoOnStandardError) {
    // Two routes that lead to a settings write. Each returns whether the action went through; the
    // panel action has no result of its own, so that row reports true once the call comes back.
    const struct {
        const char* write;
        std::function<bool(app::TFormMain&)> run;
    } writes[] = {
        {"closing the window", [](app::TFormMain& window) { return window.close(); }},
        {"hiding the live panel, as every disconnection does",
         [](app::TFormMain& window) {
             window.ActionShowRealTimeExecute(nullptr);
             return true;
         }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.write);
        FormMainUnderTest under;
        // The 400 filler bytes bring the file to 446 bytes. That makes the limit set below, 456,
        // wide enough for the message on standard error, although the ini itself may grow by no
        // more than 10.
        const QByteArray before =
            "[Configuration]\r\nMainLeft=30\r\n[Notes]\r\nText=" + QByteArray(400, 'n') + "\r\n";
        under.data.writeFile(QStringLiteral("Velmor.ini"), before);
        app::TFormMain& window = under.create();
        LiveValueWindowDouble live;
        window.setLiveValueWindow(&live);
        window.show();

        testing::internal::CaptureStderr();
        // Declared outside the block so that the budget ends before the captured output is read
        // and the checks run; those must not work under the size limit.
        bool done = false;
        {
            // Room for the report on standard error, which goes to a file here, but not for the
            // keys.
            const testing_support::FileSizeBudget full{rlim_t(before.size() + 10)};
            done = w.run(window);
        }
        const QString written = QString::fromStdString(testing::internal::GetCapturedStderr());

        EXPECT_TRUE(done);
        EXPECT_EQ(under.iniContent(), before);
        EXPECT_TRUE(under.dialogs.shown().empty());
        // One line feed means one report, and it has to name the ini that could not be written.
        EXPECT_EQ(written.count(u'\n'), 1) << written.toStdString();
        EXPECT_TRUE(written.contains(under.iniPath())) << written.toStdString();
        // The double is declared after the fixture and so is destroyed before it; detaching it
        // keeps the window from holding a dangling pointer.
        window.setLiveValueWindow(nullptr);
    }
}

}  // namespace
