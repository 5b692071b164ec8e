#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The zip archive component as loading a standard configuration uses it: name the archive, give
// the password, extract one entry, read the extracted bytes. Errors of an operation are
// reported by the component itself and never reach the caller.
class ZipArchiverService {
public:
    virtual ~ZipArchiverService() = default;

    // Opens the archive when the path differs from the current one; while an operation runs the
    // path is only stored.
    virtual void SetZipFileName(const QString& path) = 0;
    // The password of the next extraction.
    virtual void SetPassword(const QString& password) = 0;
    // Extracts the named entry into the component's stream; its bytes when exactly one entry
    // was extracted, else nothing.
    virtual std::optional<QByteArray> ExtractFileToStream(const QString& entryName) = 0;
    // The bytes extracted last.
    virtual QByteArray GetZipStream() const = 0;

protected:
    ZipArchiverService() = default;
    ZipArchiverService(const ZipArchiverService&) = default;
    ZipArchiverService& operator=(const ZipArchiverService&) = default;
};
