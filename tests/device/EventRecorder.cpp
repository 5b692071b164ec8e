/*
 * Turns the events and client messages of device values into text lines of one log, so a test can
 * compare their order. Watching a value first stores its name, then installs callbacks that append
 * to the log, then subscribes the recorder as a client. Messages carry a WParam instead of an
 * object, and the name map leads from it back to the value.
 */
#include "tests/device/EventRecorder.h"

#include "device/link/ZulConnection.h"
#include "platform/system/WindowMessages.h"

namespace {

std::string nameOfSender(QObject* sender) {
    return sender->objectName().toStdString();
}

}  // namespace

// The name is copied now: renaming the object later changes its event lines but not its message
// lines.
void EventRecorder::name(const TZulSerialData& value) {
    names_[value.AsWParam()] = value.objectName().toStdString();
}

void EventRecorder::watch(TZulSerialData& value) {
    name(value);
    value.OnGetData = [this](QObject* sender) {
        log.push_back("OnGetData " + nameOfSender(sender));
    };
    value.OnSetData = [this](QObject* sender) {
        log.push_back("OnSetData " + nameOfSender(sender));
    };
    value.OnError = [this](QObject* sender, int code, bool writing) {
        log.push_back("OnError " + nameOfSender(sender) + " " + std::to_string(code) +
                      (writing ? " write" : " read"));
    };
    value.AddClient(this);
}

// An unregistered WParam is logged as its decimal number.
std::string EventRecorder::nameOf(quintptr wParam) const {
    const auto it = names_.find(wParam);
    return it == names_.end() ? std::to_string(wParam) : it->second;
}

void EventRecorder::dataMessage(int message, quintptr wParam, qint64 lParam) {
    // Without a connection the count stays 0 and proves nothing.
    if (connection_ && connection_->isLockHeld())
        ++messagesUnderLock;
    switch (message) {
        case platform::WM_DATACHANGED:
            log.push_back("WM_DATACHANGED " + nameOf(wParam));
            break;
        case platform::WM_CHANGEDATADIM:
            log.push_back("WM_CHANGEDATADIM " + std::to_string(wParam) + " " +
                          std::to_string(lParam));
            break;
        case platform::WM_COMERROR:
            log.push_back("WM_COMERROR " + nameOf(wParam) + " " + std::to_string(lParam));
            break;
        default:
            log.push_back("message " + std::to_string(message));
            break;
    }
}
