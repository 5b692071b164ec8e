#pragma once

#include <QString>
#include <map>
#include <string>
#include <vector>

#include "device/values/TZulSerialData.h"
#include "platform/system/DataClient.h"

class TZulConnection;

// One ordered log of what device values do: their events and the messages their clients
// receive, each naming the value by its objectName ("OnGetData a", "WM_DATACHANGED a",
// "WM_COMERROR a 4", "OnError a -1 write"); dimension notices give their counts
// ("WM_CHANGEDATADIM 5 4": columns, rows).
class EventRecorder : public platform::DataClient {
public:
    // With a connection, every message is also checked to arrive outside its lock.
    explicit EventRecorder(const TZulConnection* connection = nullptr) : connection_(connection) {}

    // Records the value's events and becomes its client.
    void watch(TZulSerialData& value);
    // Knows the value as a message's WParam without listening to it.
    void name(const TZulSerialData& value);

    void dataMessage(int message, quintptr wParam, qint64 lParam) override;

    std::vector<std::string> log;
    int messagesUnderLock = 0;

private:
    std::string nameOf(quintptr wParam) const;

    const TZulConnection* connection_;
    std::map<quintptr, std::string> names_;
};
