/*
 * Writes a file through QSaveFile, so the target path changes only when commit succeeds and a
 * failure before that leaves the old content in place.
 */
#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace platform {

FileWriteResult writeFileAtomically(const QString& path, const FileWriter& writer) {
    QSaveFile file(path);
    const auto failure = [&](const QString& why) {
        file.cancelWriting();
        return FileWriteResult{false, QStringLiteral("Cannot write \"%1\": %2").arg(path, why)};
    };
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    QString why;
    // A writer that fails without giving a reason gets the file's own error text.
    if (!writer(file, why))
        return failure(why.isEmpty() ? file.errorString() : why);
    if (!file.commit())
        return failure(file.errorString());
    return {true, {}};
}

FileWriteResult writeFileAtomically(const QString& path, QByteArrayView content) {
    return writeFileAtomically(path, [content](QIODevice& device, QString& error) {
        // A short write counts as a failure, so a partial file is not committed.
        if (device.write(content.data(), content.size()) != content.size()) {
            error = device.errorString();
            return false;
        }
        return true;
    });
}

}  // namespace platform
