/*
 * Checks the window messages that travel as Qt events: posted ones wait for the event loop, sent
 * ones are handled before the call returns. RecordingWindow registers itself as a receiver on
 * construction and logs what arrives, so a shared log shows both the order and the contents.
 * Posting to all windows reaches the receivers registered at that moment, in the order they
 * registered. Windows that are unregistered or deleted must drop out, even when a message is
 * already queued for them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <memory>
#include <vector>

#include "platform/system/WindowMessages.h"

namespace {

using namespace platform;

struct Received {
    QString window;
    int message;
    qint64 code;
    qint64 value;
    bool operator==(const Received&) const = default;
};

// A window that records the messages it receives into a shared log.
class RecordingWindow : public QObject {
public:
    RecordingWindow(QString name, std::vector<Received>& log) : name_(std::move(name)), log_(log) {
        // There is no matching unregister call in this class: a deleted window has to leave the
        // receiver list by itself, which the tests with gone rely on.
        registerReceiverWindow(this);
    }

    bool event(QEvent* e) override {
        if (e->type() >= QEvent::User) {
            // The cast is right only because these tests send no user events other than
            // WindowMessage.
            auto* m = static_cast<WindowMessage*>(e);
            log_.push_back({name_, m->message(), m->code(), m->value()});
            // Twice the value gives the sender a result that it can tell from the value itself and
            // from the 0 of a null window.
            m->setResult(m->value() * 2);
            return true;
        }
        return QObject::event(e);
    }

private:
    QString name_;
    std::vector<Received>& log_;
};

// The numbers are written out so that a changed constant fails here.
TEST(WindowMessages, ConstantsKeepTheirNumbers) {
    EXPECT_EQ(WM_DEVICECHANGE, 0x0219);
    EXPECT_EQ(WM_DATACHANGED, 0x8173);
    EXPECT_EQ(WM_CHANGEDATADIM, 0x8175);
    EXPECT_EQ(WM_ENDRESIZING, 0x8176);
    EXPECT_EQ(WM_STARTRESIZING, 0x8177);
    EXPECT_EQ(WM_DATAAVAILABLE, 0x8178);
    EXPECT_EQ(WM_COMERROR, 0x8179);
    EXPECT_EQ(WM_DEVICE_EVENT, 0x8190);
    EXPECT_EQ(WM_DEVICE_PROGRESS, 0x8191);
    EXPECT_EQ(WM_SCOPE_EVENT, 0x81C2);
}

TEST(WindowMessages, TravelAsUserEventsAndKeepTheirNumbers) {
    for (const int message :
         {WM_DEVICECHANGE, WM_DATACHANGED, WM_CHANGEDATADIM, WM_ENDRESIZING, WM_STARTRESIZING,
          WM_DATAAVAILABLE, WM_COMERROR, WM_DEVICE_EVENT, WM_DEVICE_PROGRESS, WM_SCOPE_EVENT}) {
        SCOPED_TRACE(message);
        // The event type cannot simply be the message number: WM_DEVICECHANGE is 0x0219, or 537,
        // and QEvent::User starts at 1000.
        const WindowMessage event(message, 0, 0);
        EXPECT_GE(event.type(), QEvent::User) << "Qt reserves the types below for itself";
        EXPECT_LE(event.type(), QEvent::MaxUser);
        EXPECT_EQ(event.message(), message);
        EXPECT_EQ(WindowMessage::messageOf(event), message);
        // messageOf must recognise the event by more than its type, since other code may use the
        // same user type.
        EXPECT_EQ(WindowMessage::messageOf(QEvent(event.type())), 0)
            << "an event of the same type from elsewhere carries no message";
    }
    EXPECT_EQ(WindowMessage::messageOf(QEvent(QEvent::Type(WM_DEVICECHANGE))), 0);
}

TEST(WindowMessages, PostedToAllArrivesOnceAtEveryWindowInOrderAfterTheLoopRuns) {
    std::vector<Received> log;
    RecordingWindow a(QStringLiteral("a"), log);
    RecordingWindow b(QStringLiteral("b"), log);

    // The value comes before the code in the call, while Received holds the code first, so 11, 1
    // is logged as 1, 11.
    postToAllWindows(WM_DEVICE_EVENT, 11, 1);   // value 11, code 1
    postToAllWindows(WM_DEVICE_EVENT, 40, 11);  // progress 40 %
    EXPECT_TRUE(log.empty()) << "posting must not deliver before the event loop runs";
    QCoreApplication::processEvents();

    const std::vector<Received> expected = {
        {QStringLiteral("a"), WM_DEVICE_EVENT, 1, 11},
        {QStringLiteral("b"), WM_DEVICE_EVENT, 1, 11},
        {QStringLiteral("a"), WM_DEVICE_EVENT, 11, 40},
        {QStringLiteral("b"), WM_DEVICE_EVENT, 11, 40},
    };
    EXPECT_EQ(log, expected);
}

TEST(WindowMessages, SentMessageArrivesBeforeTheCallReturnsWithItsResult) {
    std::vector<Received> log;
    RecordingWindow main(QStringLiteral("main"), log);
    // The value 21 is doubled by the window's event() to 42; the code 6 plays no part in the
    // result.
    EXPECT_EQ(sendWindowMessage(&main, WM_SCOPE_EVENT, 21, 6), 42);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], (Received{QStringLiteral("main"), WM_SCOPE_EVENT, 6, 21}));
    EXPECT_EQ(sendWindowMessage(nullptr, WM_SCOPE_EVENT, 1, 1), 0);
}

TEST(WindowMessages, UnregisteredAndDeletedWindowsReceiveNothing) {
    std::vector<Received> log;
    RecordingWindow kept(QStringLiteral("kept"), log);
    RecordingWindow left(QStringLiteral("left"), log);
    auto gone = std::make_unique<RecordingWindow>(QStringLiteral("gone"), log);
    auto goneLater = std::make_unique<RecordingWindow>(QStringLiteral("goneLater"), log);
    // left stays alive, so only the missing registration keeps it from hearing the message.
    unregisterReceiverWindow(&left);
    gone.reset();

    postToAllWindows(WM_DEVICE_EVENT, 0, 12);
    // Qt discards the events still posted to an object when that object is destroyed.
    goneLater.reset();  // deleted while its message waits in the queue
    QCoreApplication::processEvents();

    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].window, QStringLiteral("kept"));
}

TEST(WindowMessages, TheLiveReceiversAreListedInTheOrderTheyRegistered) {
    std::vector<Received> log;
    RecordingWindow first(QStringLiteral("first"), log);
    auto gone = std::make_unique<RecordingWindow>(QStringLiteral("gone"), log);
    RecordingWindow last(QStringLiteral("last"), log);
    gone.reset();
    // Deleting the middle window closes the gap without disturbing the order of the others.
    EXPECT_EQ(receiverWindows(), (std::vector<QObject*>{&first, &last}));
}

}  // namespace
