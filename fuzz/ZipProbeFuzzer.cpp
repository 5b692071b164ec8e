// Any bytes as a file the zip component examines: what kind of file it is, where its directory
// and its program image end, and what self-extractor records follow the image. No probe may
// read outside what it read from the file, hang, or name an archive outside the stub's folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QFile>
#include <QTemporaryDir>

#include "zip/files/FileProbes.h"
#include "zip/files/FileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("probe.exe"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    zip::QueryZip(path);
    zip::QueryZip(QStringLiteral("|") + path);
    const auto file = zip::fileSystem().openRead(path);
    if (!file)
        return 0;
    const qint64 offset = size >= 4 ? qint64(data[size - 1]) << 8 | data[size - 2] : 0;
    zip::ProbeCentral(*file, 0, offset);
    const qint64 end = zip::ImageEnd(*file);
    if (end < 0 || end > qint64(size))
        std::abort();
    QString archiveName = QStringLiteral("probe.exe");
    qint64 stubLength = 0;
    zip::ReadStubHeader(*file, archiveName, stubLength);
    if (archiveName.contains(QLatin1Char('/')) || archiveName.contains(QLatin1Char('\\')))
        std::abort();
    zip::CheckSFXStub(path, archiveName, stubLength);
    return 0;
}
