// Any bytes as an archive cut into two to four parts, written side by side in both numberings:
// the set opens through its last part, every local header is read across the parts and the
// joined archive loads, without a crash, a leak or a runaway allocation.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/zip/WorkerArchiver.h"
#include "zip/archive/ZipFile.h"

namespace {

void writePart(const QString& path, const char* data, std::size_t size) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data, static_cast<qint64>(size));
}

// The first byte chooses the number of parts, each next one where a cut falls, as a share of
// what is left.
std::vector<std::size_t> cuts(const std::uint8_t* data, std::size_t size, std::size_t& start) {
    const int parts = 2 + (size > 0 ? data[0] % 3 : 0);
    start = std::min<std::size_t>(size, static_cast<std::size_t>(parts));
    const std::size_t body = size - start;
    std::vector<std::size_t> at;
    std::size_t previous = 0;
    for (int cut = 1; cut < parts; ++cut) {
        const std::size_t share = cut < static_cast<int>(start) ? data[cut] : 128;
        previous += (body - previous) * share / 256;
        at.push_back(previous);
    }
    at.push_back(body);
    return at;
}

void openAndJoin(const QString& name, const QDir& folder) {
    testing_support::WorkerArchiver zip;
    zip.SetZipFileName(name);
    if (zip::TZAZipFile* archive = zip.worker().CentralDir().CurrentArchive()) {
        for (int i = 0; i < archive->EntryCount(); ++i)
            archive->Entry(i)->CheckLocalHeader();
        archive->Close();
    }
    QString joined = folder.filePath("joined.zip");
    if (zip.ReadSpan(name, joined) == 0) {
        testing_support::WorkerArchiver again;
        again.SetZipFileName(joined);
        again.Count();
    }
    QFile::remove(folder.filePath("joined.zip"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    const QDir dir(folder.path());
    for (const QString& stale : dir.entryList(QDir::Files))
        QFile::remove(dir.filePath(stale));
    std::size_t start = 0;
    const std::vector<std::size_t> ends = cuts(data, size, start);
    const char* body = reinterpret_cast<const char*>(data + start);
    const int parts = static_cast<int>(ends.size());
    std::size_t from = 0;
    for (int part = 0; part < parts; ++part) {
        const std::size_t length = ends[part] - from;
        writePart(dir.filePath(QString::asprintf("set%03d.zip", part + 1)), body + from, length);
        writePart(dir.filePath(part + 1 == parts ? QStringLiteral("other.zip")
                                                 : QString::asprintf("other.z%02d", part + 1)),
                  body + from, length);
        from = ends[part];
    }
    openAndJoin(dir.filePath("set.zip"), dir);
    openAndJoin(dir.filePath("other.zip"), dir);
    return 0;
}
