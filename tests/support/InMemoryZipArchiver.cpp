/*
 * Serves zip extractions from maps held in memory. Setting a file name opens the archive
 * registered under it, and an extraction then checks the stored password and looks the entry up in
 * whichever archive is open. An archive has to be added before its name is set, because the lookup
 * happens at that moment.
 */
#include "tests/support/InMemoryZipArchiver.h"

namespace testing_support {

void InMemoryZipArchiver::addArchive(const QString& path, QMap<QString, QByteArray> entries,
                                     const QString& password) {
    archives_.insert(path, {std::move(entries), password});
}

void InMemoryZipArchiver::SetZipFileName(const QString& path) {
    calls_ << QStringLiteral("SetZipFileName(%1)").arg(path);
    // A repeated name does not look the archive up again, so one stored while busy stays unopened
    // until a different name is set.
    if (path == fileName_)
        return;
    fileName_ = path;
    if (!busy_)
        opened_ = archives_.contains(path) ? path : QString();
}

void InMemoryZipArchiver::SetPassword(const QString& password) {
    calls_ << QStringLiteral("SetPassword(%1)").arg(password);
    password_ = password;
}

std::optional<QByteArray> InMemoryZipArchiver::ExtractFileToStream(const QString& entryName) {
    calls_ << QStringLiteral("ExtractFileToStream(%1)").arg(entryName);
    if (failing_)
        return std::nullopt;
    // From here on a failed extraction leaves the stream empty, unlike the forced failure above.
    stream_.clear();
    const auto archive = archives_.constFind(opened_);
    if (archive == archives_.constEnd() || archive->password != password_ ||
        !archive->entries.contains(entryName))
        return std::nullopt;
    stream_ = archive->entries.value(entryName);
    return stream_;
}

}  // namespace testing_support
