#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "device/files/configuration/ZipArchiverService.h"

namespace testing_support {

// Stands in for the zip component: archives are maps of entry names to bytes, each with the
// password its entries need. Records every operation as "name(argument)", in order.
class InMemoryZipArchiver final : public ZipArchiverService {
public:
    void addArchive(const QString& path, QMap<QString, QByteArray> entries,
                    const QString& password = {});
    // While busy the name is only stored, as the component does during an operation.
    void setBusy(bool busy) { busy_ = busy; }
    // Extractions fail as the component's do when the engine reports an error: they return
    // nothing and leave the stream holding what was extracted before.
    void failExtractions(bool fail) { failing_ = fail; }

    void SetZipFileName(const QString& path) override;
    void SetPassword(const QString& password) override;
    std::optional<QByteArray> ExtractFileToStream(const QString& entryName) override;
    QByteArray GetZipStream() const override { return stream_; }

    // The archive whose directory was read last; empty when none could be opened.
    QString openedArchive() const { return opened_; }
    const QStringList& calls() const { return calls_; }

private:
    struct Archive {
        QMap<QString, QByteArray> entries;
        QString password;
    };

    QMap<QString, Archive> archives_;
    QString fileName_;
    QString opened_;
    QString password_;
    QByteArray stream_;
    bool busy_ = false;
    bool failing_ = false;
    QStringList calls_;
};

}  // namespace testing_support
