// Which files the component takes for self-extracting programs: only a program with a readable
// archive behind it, whose stub's records then say the kind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/SyntheticStub.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"

namespace {

using testing_support::settingsHeader;
using testing_support::syntheticStub;
using testing_support::SyntheticStubOptions;
using testing_support::WorkerArchiver;
using testing_support::zipbytes::storedArchive;

TEST(ProgramKind, OnlyAProgramWithAReadableArchiveIsAnSfx) {
    // The stub carries no version information, so the kinds expected below have to come from the
    // settings header or its absence.
    SyntheticStubOptions noVersion;
    noVersion.withVersion = false;
    const QByteArray stub = syntheticStub(noVersion);
    const QByteArray header = settingsHeader(0x0C005A44, 16, 0, 2, 0, QByteArray(4, '\0'));
    const std::vector<testing_support::zipbytes::Member> members = {{"a.txt", "the entry"}};
    // The end record is 22 bytes long without a comment and holds the directory offset at byte 16,
    // so the sixth byte from the end is the offset's lowest.
    QByteArray broken = storedArchive(members, stub + header);
    // The directory offset points past the stub at nothing.
    broken[broken.size() - 6] = static_cast<char>(broken[broken.size() - 6] + 7);
    // Rows differ from the first in one respect each where possible: the same bytes named a.bin
    // give 0, and dropping only the settings turns 20 into 1.
    const struct {
        const char* name;
        QString file;
        QByteArray bytes;
        int kind;
    } rows[] = {
        {"program, settings and archive", "a.exe", storedArchive(members, stub + header), 20},
        {"program and archive without settings", "b.exe", storedArchive(members, stub), 1},
        {"the same under another extension", "a.bin", storedArchive(members, stub + header), 0},
        {"program and settings without an archive", "c.exe", stub + header, 0},
        {"an archive named as a program", "d.exe", storedArchive(members), 0},
        {"a directory that is not where the end says", "e.exe", broken, 0},
        {"no file", "none.exe", {}, 0},
    };
    QTemporaryDir dir;
    // One archiver answers for all rows, so a result must not carry over from the file asked about
    // before.
    WorkerArchiver zip;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = QDir(dir.path()).filePath(row.file);
        // The last row has no bytes and writes no file. For the others the block closes the file
        // before it is examined.
        if (!row.bytes.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.bytes);
        }
        EXPECT_EQ(zip.IsZipSFX(path), row.kind);
    }
}

}  // namespace
