#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "device/files/configuration/ZipArchiverService.h"

namespace zip {
class TZipArchiver;
}

// The zip component with its engine behind the service the data modules use. Every new archive
// name starts from a cleared component, so that an archive replaced on disk (by an update, say)
// is read again instead of failing as changed until the program restarts.
class ZipArchiverAdapter final : public ZipArchiverService {
public:
    ZipArchiverAdapter();
    ~ZipArchiverAdapter() override;

    void SetZipFileName(const QString& path) override;
    void SetPassword(const QString& password) override;
    std::optional<QByteArray> ExtractFileToStream(const QString& entryName) override;
    QByteArray GetZipStream() const override;

    zip::TZipArchiver& component() { return *zip_; }

private:
    std::unique_ptr<zip::TZipArchiver> zip_;
    bool openFailed_ = false;
};
