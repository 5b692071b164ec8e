// Any bytes as an archive the component then changes: a whole rewrite with one entry changed,
// the first entry deleted, a new comment, a merge into a fixed archive, or the first entry
// deleted after the names were read under another encoding or code page. Either the change
// fails and the file is as it was, or the result loads again with exactly the entries expected,
// each local header agreeing with its central one.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

#include "fuzz/support/FuzzFile.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/archive/ExtraField.h"
#include "zip/archive/ZipFile.h"

namespace {

using testing_support::WorkerArchiver;

struct Entry {
    QString name;
    quint32 crc;
    qint64 compressed;
    qint64 uncompressed;
    quint16 method;
    QString comment;
};

std::vector<Entry> entriesOf(WorkerArchiver& zip) {
    std::vector<Entry> entries;
    zip::TZAZipFile* archive = zip.worker().CentralDir().CurrentArchive();
    for (int i = 0; archive && i < archive->EntryCount(); ++i) {
        const zip::TZAIRec& e = *archive->Entry(i);
        entries.push_back({e.FileName(), e.CRC32(), e.CompressedSize(), e.UncompressedSize(),
                           e.CompressionMethod(), e.FileComment()});
    }
    return entries;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool same(const Entry& a, const Entry& b, bool withComment) {
    return a.name == b.name && a.crc == b.crc && a.compressed == b.compressed &&
           a.uncompressed == b.uncompressed && a.method == b.method &&
           (!withComment || a.comment == b.comment);
}

// The archive read again from its file: the entries expected, every local header readable and
// matching its central record.
// A new comment copies the entries' bytes as they were, broken local headers too: only
// `rewritten` entries must have sound ones.
void expectReloaded(const QString& path, const std::vector<Entry>& expected, bool withComment,
                    bool rewritten) {
    WorkerArchiver again;
    again.SetHowToDelete(zip::TZADeleteOpts::htdFinal);
    again.SetZipFileName(path);
    const std::vector<Entry> got = entriesOf(again);
    if (again.ErrCode() != 0 || got.size() != expected.size()) {
        std::fprintf(stderr, "reloaded: error %d, %zu entries of %zu\n", again.ErrCode(),
                     got.size(), expected.size());
        std::abort();
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (!same(got[i], expected[i], withComment)) {
            std::fprintf(stderr, "entry %zu differs: %s\n", i, qPrintable(got[i].name));
            std::abort();
        }
    }
    zip::TZAZipFile* archive = again.worker().CentralDir().CurrentArchive();
    if (rewritten && archive && archive->Open(0)) {
        for (int i = 0; i < archive->EntryCount(); ++i) {
            if (archive->Entry(i)->CheckLocalHeader() < 0)
                std::abort();
        }
        archive->Close();
    }
}

// What a central header holds beyond its place in the file: a rewrite may change only the
// version numbers and bit 3 of an unencrypted entry by its own rules, and the Zip64 block by need.
QByteArray centralOf(const zip::TZAIRec& e) {
    QByteArray fields;
    const auto put = [&fields](quint64 value) { fields += QByteArray::number(value) + ' '; };
    put(e.VersionMadeBy() >> 8);
    put(e.Encrypted() ? e.Flag() : (e.Flag() & ~8u));
    put(e.CompressionMethod());
    put(e.DateTime());
    put(e.CRC32());
    put(static_cast<quint64>(e.CompressedSize()));
    put(static_cast<quint64>(e.UncompressedSize()));
    put(e.IntFileAttrib());
    put(e.ExtFileAttrib());
    return fields + e.HeaderName().toHex() + ' ' + e.StoredComment().toHex() + ' ' +
           zip::DropExtraTags(e.ExtraField(), {zip::kTagZip64}).toHex();
}

std::vector<QByteArray> centralsOf(WorkerArchiver& zip) {
    std::vector<QByteArray> centrals;
    zip::TZAZipFile* archive = zip.worker().CentralDir().CurrentArchive();
    for (int i = 0; archive && i < archive->EntryCount(); ++i)
        centrals.push_back(centralOf(*archive->Entry(i)));
    return centrals;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz_support::inputFile("rewrite.zip", data, size);
    if (path.isEmpty())
        return 0;
    WorkerArchiver zip;
    zip.SetHowToDelete(zip::TZADeleteOpts::htdFinal);
    zip.SetUseDirOnlyEntries(true);
    zip.SetZipFileName(path);
    std::vector<Entry> entries = entriesOf(zip);
    if (zip.ErrCode() != 0 || entries.empty())
        return 0;
    const QByteArray before = bytesOf(path);
    const unsigned sum = std::accumulate(data, data + size, 0u);
    const unsigned selector = sum % 6;
    int code = 0;
    bool withComment = true;
    QString result = path;
    switch (selector) {
        case 0: {
            zip.SetFSpecArgs({"*"});
            bool first = true;
            code = zip.ChangeFileDetails(
                [&first](zip::TZADirRec& entry, void*) {
                    return std::exchange(first, false) ? entry.SetFileComment("fuzz") : 0;
                },
                nullptr);
            code = code != 0 ? code : zip.ErrCode();
            withComment = false;
            break;
        }
        case 1: {
            // A name holding a wildcard would select more than the first entry.
            const QString first = zip.worker().CentralDir().Archive().Entry(0)->FileName();
            if (first.contains(QRegularExpression(QStringLiteral("[*?|<>]"))) || first.isEmpty())
                return 0;
            zip.SetFSpecArgs({first});
            code = zip.Delete();
            entries.erase(entries.begin());
            if (code == 0 && entries.empty())
                return 0;
            break;
        }
        case 2:
            zip.SetZipComment(QStringLiteral("a comment from the fuzzer"));
            code = zip.ErrCode();
            break;
        case 4:
        case 5: {
            const std::vector<QByteArray> centrals = centralsOf(zip);
            if (selector == 4)
                zip.SetEncoding((sum / 6) % 2 ? zip::TZAEncodingOpts::zeoOEM
                                              : zip::TZAEncodingOpts::zeoUTF8);
            else
                zip.SetEncoding_CP((sum / 6) % 2 ? 437 : 1252);
            const QString first = zip.worker().CentralDir().Archive().Entry(0)->FileName();
            if (first.contains(QRegularExpression(QStringLiteral("[*?|<>]"))) || first.isEmpty())
                return 0;
            zip.SetFSpecArgs({first});
            code = zip.Delete();
            if (code != 0)
                break;
            WorkerArchiver again;
            again.SetZipFileName(path);
            const std::vector<QByteArray> kept = centralsOf(again);
            if (kept.size() + 1 != centrals.size() && !(kept.empty() && centrals.size() == 1))
                std::abort();
            for (std::size_t i = 0; i < kept.size(); ++i) {
                if (kept[i] != centrals[i + 1]) {
                    std::fprintf(stderr, "kept entry %zu changed:\n%s\n%s\n", i,
                                 centrals[i + 1].constData(), kept[i].constData());
                    std::abort();
                }
            }
            return 0;
        }
        default: {
            static QTemporaryDir folder;
            result = folder.filePath("merged.zip");
            QFile::remove(result);
            testing_support::zipbytes::writeFile(
                result, testing_support::zipbytes::storedArchive({{"fixed entry", "data"}}));
            WorkerArchiver destination;
            destination.SetHowToDelete(zip::TZADeleteOpts::htdFinal);
            destination.SetZipFileName(result);
            const std::vector<Entry> fixed = entriesOf(destination);
            zip.SetFSpecArgs({"*"});
            code = destination.AddZippedFiles(&zip, zip::TZAMergeOpts::zmoNever);
            if (code != 0) {
                if (bytesOf(path) != before)
                    std::abort();
                return 0;
            }
            // The destination keeps its own entry where the names clash.
            std::vector<Entry> merged = fixed;
            for (const Entry& entry : entries) {
                if (entry.name.compare(QStringLiteral("fixed entry"), Qt::CaseInsensitive) != 0)
                    merged.push_back(entry);
            }
            entries = merged;
            break;
        }
    }
    if (code != 0) {
        if (bytesOf(path) != before)
            std::abort();
        return 0;
    }
    expectReloaded(result, entries, withComment, selector != 2);
    return 0;
}
