#pragma once

#include <QEvent>
#include <QObject>
#include <QtGlobal>
#include <vector>

// Messages between windows. A message travels as a QEvent of the user range, its number above
// QEvent::User: the numbers themselves, WM_DEVICECHANGE among them, fall into Qt's own event
// types. A window tells them apart by WindowMessage::messageOf().
namespace platform {

// A device arrived or left.
inline constexpr int WM_DEVICECHANGE = 0x0219;

// Data-change notices of device values to their clients.
inline constexpr int WM_DATACHANGED = 0x8173;
inline constexpr int WM_CHANGEDATADIM = 0x8175;
inline constexpr int WM_ENDRESIZING = 0x8176;
inline constexpr int WM_STARTRESIZING = 0x8177;
inline constexpr int WM_DATAAVAILABLE = 0x8178;
inline constexpr int WM_COMERROR = 0x8179;

inline constexpr int WM_APP = 0x8000;
// Device events: code in the second parameter, value in the first.
inline constexpr int WM_DEVICE_EVENT = WM_APP + 400;
// Progress of the protocol library: the second parameter 0 sets the progress to the first,
// any other adds the first.
inline constexpr int WM_DEVICE_PROGRESS = WM_APP + 401;
// Notices of the oscilloscope and live-value windows to the main window.
inline constexpr int WM_SCOPE_EVENT = WM_APP + 450;

class WindowMessage : public QEvent {
public:
    WindowMessage(int message, qint64 wParam, qint64 lParam);

    static constexpr QEvent::Type eventType(int message) {
        return QEvent::Type(QEvent::User + message);
    }
    // The message of a window message, 0 for any other event.
    static int messageOf(const QEvent& event);

    int message() const { return int(type()) - QEvent::User; }
    qint64 wParam() const { return wParam_; }
    qint64 lParam() const { return lParam_; }
    // Device, progress and scope messages carry (code, value) as (second, first) parameter.
    qint64 code() const { return lParam_; }
    qint64 value() const { return wParam_; }

    // The answer of a receiver to a sent message.
    qint64 result() const { return result_; }
    void setResult(qint64 result) { result_ = result; }

private:
    qint64 wParam_;
    qint64 lParam_;
    qint64 result_ = 0;
};

// Queues the message for `receiver`; nothing happens when the receiver is null.
void postWindowMessage(QObject* receiver, int message, qint64 wParam, qint64 lParam);
// Delivers the message before returning and gives back the receiver's result (0 when null).
qint64 sendWindowMessage(QObject* receiver, int message, qint64 wParam, qint64 lParam);

// The windows that receive messages meant for every window, in the order they registered.
// Windows are held weakly: a deleted window drops out by itself.
void registerReceiverWindow(QObject* window);
void unregisterReceiverWindow(QObject* window);
void postToAllWindows(int message, qint64 wParam, qint64 lParam);
// The receiver windows alive now, in the order they registered.
std::vector<QObject*> receiverWindows();

}  // namespace platform
