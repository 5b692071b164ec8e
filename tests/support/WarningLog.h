/*
 * Swaps in a Qt message handler that appends warnings to the living object's list, and restores
 * the previous handler afterwards.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace testing_support {

// Collects the warnings Qt logs while it lives.
class WarningLog {
public:
    WarningLog() : previous_(qInstallMessageHandler(&record)) { current_ = this; }
    ~WarningLog() {
        qInstallMessageHandler(previous_);
        // There is one current log for the process, so logs must not be nested.
        current_ = nullptr;
    }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList messages;

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Messages of other types are dropped, not passed on to the previous handler.
        if (type == QtWarningMsg && current_)
            current_->messages << message;
    }

    QtMessageHandler previous_;
    static inline WarningLog* current_ = nullptr;
};

}  // namespace testing_support
