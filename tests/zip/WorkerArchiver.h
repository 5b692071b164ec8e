#pragma once

#include <QList>

#include "zip/component/NoEngineArchiver.h"

namespace testing_support {

// The component over the archive worker, recording its messages and directory updates.
class WorkerArchiver final : public zip::NoEngineArchiver {
public:
    WorkerArchiver() {
        SetUnattended(true);
        events.OnMessage = [this](zip::TCustomZipArchiver*, int code, const QString&) {
            if (code != 0)
                codes << code;
        };
        events.OnDirUpdate = [this](zip::TCustomZipArchiver*) { ++dirUpdates; };
    }
    int reported(int code) const { return static_cast<int>(codes.count(code)); }
    using NoEngineArchiver::worker;

    QList<int> codes;
    int dirUpdates = 0;
};

}  // namespace testing_support
