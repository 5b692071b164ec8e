/*
 * Carries numbered messages as Qt events, either queued or delivered on the spot, and keeps the
 * mutex-guarded list of windows that broadcasts go to. The list's QPointers turn null when a
 * window is deleted, and each operation on the list clears those out under the lock.
 */
#include "platform/system/WindowMessages.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct ReceiverRegistry {
    QMutex mutex;
    std::vector<QPointer<QObject>> windows;

    void prune() {
        std::erase_if(windows, [](const QPointer<QObject>& w) { return w.isNull(); });
    }
};

ReceiverRegistry& registry() {
    static ReceiverRegistry r;
    return r;
}

}  // namespace

// The number is kept only in the event type: WM_DEVICECHANGE, 0x0219 or 537, travels as 1000 + 537
// = 1537, and message() subtracts the 1000 again.
WindowMessage::WindowMessage(int message, qint64 wParam, qint64 lParam)
    : QEvent(eventType(message)), wParam_(wParam), lParam_(lParam) {}

int WindowMessage::messageOf(const QEvent& event) {
    // Every event of a window passes here: the cheap test first.
    if (event.type() < QEvent::User)
        return 0;
    // Other events may use the user range too, so the type number alone proves nothing.
    const auto* message = dynamic_cast<const WindowMessage*>(&event);
    return message ? message->message() : 0;
}

void postWindowMessage(QObject* receiver, int message, qint64 wParam, qint64 lParam) {
    // Allocated on the heap because Qt's queue takes ownership and deletes the event after
    // delivery.
    if (receiver)
        QCoreApplication::postEvent(receiver, new WindowMessage(message, wParam, lParam));
}

qint64 sendWindowMessage(QObject* receiver, int message, qint64 wParam, qint64 lParam) {
    if (!receiver)
        return 0;
    // sendEvent leaves ownership with the caller, so the event can live on the stack and its
    // result be read afterwards; it stays 0 unless the receiver sets one.
    WindowMessage event(message, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &event);
    return event.result();
}

void registerReceiverWindow(QObject* window) {
    if (!window)
        return;
    auto& r = registry();
    QMutexLocker lock(&r.mutex);
    r.prune();
    if (std::find(r.windows.begin(), r.windows.end(), window) == r.windows.end())
        r.windows.emplace_back(window);
}

void unregisterReceiverWindow(QObject* window) {
    auto& r = registry();
    QMutexLocker lock(&r.mutex);
    std::erase_if(r.windows,
                  [window](const QPointer<QObject>& w) { return w.isNull() || w == window; });
}

void postToAllWindows(int message, qint64 wParam, qint64 lParam) {
    auto& r = registry();
    QMutexLocker lock(&r.mutex);
    r.prune();
    // Posting only queues, so no handler runs under the mutex; one that registered a window from
    // here would deadlock.
    for (const QPointer<QObject>& w : r.windows)
        postWindowMessage(w.data(), message, wParam, lParam);
}

std::vector<QObject*> receiverWindows() {
    auto& r = registry();
    QMutexLocker lock(&r.mutex);
    r.prune();
    std::vector<QObject*> windows;
    for (const QPointer<QObject>& w : r.windows)
        windows.push_back(w.data());
    return windows;
}

}  // namespace platform
