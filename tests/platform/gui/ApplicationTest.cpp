/*
 * Checks that an exception, passed in directly or escaping from an event handler, ends up as one
 * message box instead of stopping the program. ScriptedDialogs takes the place of the real boxes:
 * each such test queues its answers first, causes the exception and then reads what was shown. The
 * event-loop tests post a user event to an object whose event() throws, then run the loop once.
 * The last two tests exercise the beep recorder and the fake clock through the global functions
 * beep() and currentClock().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <stdexcept>

#include "platform/gui/Application.h"
#include "platform/system/Beep.h"
#include "platform/system/Clock.h"
#include "tests/support/BeepRecorder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using namespace platform;

TEST(Application, ExceptionsShowTheProgramsErrorMessage) {
    testing_support::ScriptedDialogs dialogs;
    dialogs.answerMessage(MessageAnswer::Ok);
    gui::Application::showException(std::runtime_error("Port not available"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // showException adds the full stop: "Port not available" comes out as "Port not available.".
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Port not available."));
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Velmor"));
    EXPECT_EQ(dialogs.shown()[0].icon, MessageIcon::Stop);
}

class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Module not answering");
        return QObject::event(e);
    }
};

TEST(Application, AnExceptionReachingTheEventLoopIsShownAndTheLoopGoesOn) {
    // Qt itself does not catch what an event handler throws, so the test means something only if
    // the running application object is a gui::Application.
    ASSERT_NE(dynamic_cast<gui::Application*>(QCoreApplication::instance()), nullptr);
    testing_support::ScriptedDialogs dialogs;
    dialogs.answerMessage(MessageAnswer::Ok);
    Thrower thrower;
    bool later = false;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // The flag turns true only if the one processEvents call below still serves this timer besides
    // the throwing event.
    QTimer::singleShot(0, [&] { later = true; });
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Module not answering."));
    EXPECT_TRUE(later);
}

class OddThrower : public QObject {
public:
    bool event(QEvent* e) override {
        // An int has no what() to take a text from, unlike the std::runtime_error of Thrower.
        if (e->type() == QEvent::User)
            throw 42;
        return QObject::event(e);
    }
};

TEST(Application, AnExceptionWithoutATextIsShownEmpty) {
    testing_support::ScriptedDialogs dialogs;
    dialogs.answerMessage(MessageAnswer::Ok);
    OddThrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // No full stop is added to an empty text.
    EXPECT_EQ(dialogs.shown()[0].text, QString());
    EXPECT_EQ(dialogs.shown()[0].icon, MessageIcon::Stop);
}

TEST(Application, TextsEndingInPunctuationAreKept) {
    testing_support::ScriptedDialogs dialogs;
    dialogs.answerMessage(MessageAnswer::Ok).answerMessage(MessageAnswer::Ok);
    gui::Application::showException(QStringLiteral("Really!"));
    gui::Application::showException(QStringLiteral("Done."));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Really!"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Done."));
}

TEST(BeepRecorder, RecordsKindsInOrder) {
    testing_support::BeepRecorder beeps;
    beep(BeepKind::Stop);
    beep(BeepKind::Exclamation);
    EXPECT_EQ(beeps.beeps(), (std::vector<BeepKind>{BeepKind::Stop, BeepKind::Exclamation}));
}

TEST(FakeClock, MovesOnlyWhenAdvancedOrSleptOn) {
    testing_support::FakeClock fake;
    const auto start = currentClock().tickCount();
    const QDateTime wall = currentClock().now();
    currentClock().sleep(std::chrono::milliseconds(250));
    fake.advance(std::chrono::milliseconds(100));
    // 250 ms slept plus 100 ms advanced give 350; the tick count and the wall clock must move
    // together.
    EXPECT_EQ(currentClock().tickCount() - start, 350);
    EXPECT_EQ(wall.msecsTo(currentClock().now()), 350);
    EXPECT_EQ(fake.sleeps(),
              std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(250)});
}

}  // namespace
