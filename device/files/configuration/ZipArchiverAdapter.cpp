#include "device/files/configuration/ZipArchiverAdapter.h"

#include "zip/component/TZipArchiver.h"

ZipArchiverAdapter::ZipArchiverAdapter() : zip_(std::make_unique<zip::TZipArchiver>()) {
    zip_->setObjectName(QStringLiteral("ZipArchiver1"));
    zip_->SetNoSkipping(zip::TZASkipAborts{zip::TZASkipTypes::stDupName});
    zip_->SetDLLDirectory(QString());
}

ZipArchiverAdapter::~ZipArchiverAdapter() = default;

void ZipArchiverAdapter::SetZipFileName(const QString& path) {
    zip_->Clear();
    zip_->SetZipFileName(path);
    // Warnings about an archive that still loads (bytes after its end, a shifted directory)
    // leave their code behind as well: only an archive whose directory did not load is refused.
    openFailed_ = zip_->Count() == 0;
}

void ZipArchiverAdapter::SetPassword(const QString& password) {
    zip_->SetPassword(password);
}

std::optional<QByteArray> ZipArchiverAdapter::ExtractFileToStream(const QString& entryName) {
    // The component said why the archive could not be opened; extracting would only add that
    // the archive changed.
    if (openFailed_)
        return std::nullopt;
    QBuffer* stream = zip_->ExtractFileToStream(entryName);
    if (stream == nullptr)
        return std::nullopt;
    return stream->data();
}

QByteArray ZipArchiverAdapter::GetZipStream() const {
    return zip_->GetZipStream()->data();
}
