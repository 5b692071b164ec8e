/*
 * Installs a Qt message handler that keeps the texts of one logging category and drops other
 * messages while it is in place.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testing_support {

// Collects what is logged in one category, at any level, while it lives.
class CategoryLog {
public:
    explicit CategoryLog(const char* category)
        : category_(QString::fromLatin1(category)), previous_(qInstallMessageHandler(&record)) {
        current_ = this;
    }
    ~CategoryLog() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    CategoryLog(const CategoryLog&) = delete;
    CategoryLog& operator=(const CategoryLog&) = delete;

    QStringList messages;

private:
    static void record(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (current_ && context.category &&
            QString::fromLatin1(context.category) == current_->category_)
            current_->messages << message;
    }

    QString category_;
    QtMessageHandler previous_;
    // The handler is a plain function without an object, so it finds the log here. There is a
    // single slot, so two logs must not live at once.
    static inline CategoryLog* current_ = nullptr;
};

}  // namespace testing_support
