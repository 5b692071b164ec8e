/*
 * Checks which files count as a detached extractor, a program that carries a copy of a set's
 * directory while the set's data lies elsewhere. A builder puts together stub, settings header,
 * directory and end record from a handful of fields. The table starts from a valid file and spoils
 * or shifts one field per row, so a wrong answer points to a single condition.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/SyntheticStub.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/ZipBytes.h"
#include "zip/sfx/StubSettings.h"

namespace {

using namespace testing_support;
using namespace testing_support::zipbytes;

// The defaults describe a file that is accepted; a row overrides just the field it is about. Parts
// count from 0, so thisPart 2 means the third part.
struct Detached {
    StubFault fault = StubFault::None;
    qint64 programSize = 40 * 1024 - 4;
    quint32 headerSize = 16;  // leads to the directory
    quint32 thisPart = 2;
    // Added to the real directory length in the end record only; the directory bytes themselves
    // stay as they are.
    qint64 directorySizeChange = 0;
};

// A detached extractor: stub, settings header, a copy of a set's directory, its end record.
QByteArray detachedProgram(const Detached& d) {
    SyntheticStubOptions options;
    options.withVersion = false;
    options.size = d.programSize;
    options.fault = d.fault;
    // The settings header adds 16 bytes to the program, so a programSize of 30720 - 16 puts the
    // directory at exactly 30720.
    const QByteArray head =
        syntheticStub(options) +
        settingsHeader(zip::kSettingsSignature, d.headerSize, 0, 0, 0, QByteArray(4, '\0'));
    CentralFields central;
    central.sizes = 5;
    const QByteArray directory = centralHeader("a.txt", central);
    EndFields end;
    end.thisPart = d.thisPart;
    end.directoryPart = d.thisPart;
    // The entry takes 46 fixed bytes and 5 for "a.txt", 51 in all, so a change of -10 claims 41
    // and falls below the smallest possible entry.
    end.directorySize = static_cast<quint32>(directory.size() + d.directorySizeChange);
    end.directoryOffset = static_cast<quint32>(head.size());
    return head + directory + endRecord(end);
}

TEST(DetachedStub, OnlyAProgramWhoseHeaderLeadsToTheDirectoryOfALaterPartIsDetached) {
    struct Row {
        const char* what;
        Detached detached;
        bool result;
    };
    // The size rows probe the limits of where the directory may start: 30720 is accepted, 30719
    // and 102401 are not. A headerSize of 20 leads four bytes beyond the directory's start.
    const Row rows[] = {
        {"a detached program", {}, true},
        {"the end record on part 0", {.thisPart = 0}, false},
        {"a header leading past the directory", {.headerSize = 20}, false},
        {"a header size past the file", {.headerSize = 0xFFF0}, false},
        {"a directory under 46 bytes", {.directorySizeChange = -10}, false},
        {"a directory larger than the file", {.directorySizeChange = 0x7FFFFFF}, false},
        {"a stub of 30720 bytes before the directory", {.programSize = 30720 - 16}, true},
        {"a stub under 30720 bytes before the directory", {.programSize = 30719 - 16}, false},
        {"a stub over 102400 bytes before the directory", {.programSize = 102401 - 16}, false},
        {"a section past the end", {.fault = StubFault::RsrcPastEnd}, false},
    };
    QTemporaryDir folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows overwrite one file, and a new component per row keeps anything read from the
        // previous one out of the answer.
        const QString path = folder.filePath(QStringLiteral("setup.exe"));
        ASSERT_TRUE(writeFile(path, detachedProgram(row.detached)));
        WorkerArchiver zip;
        EXPECT_EQ(zip.worker().IsDetachedSFXArchive(path), row.result);
    }
    // An end record that names a later part is not enough, nor is the .exe name: what precedes it
    // here is an ordinary archive and no detached program.
    const QString plain = folder.filePath(QStringLiteral("plain.exe"));
    EndFields end;
    end.thisPart = 1;
    end.directoryPart = 1;
    ASSERT_TRUE(writeFile(plain, singleEntryArchive() + endRecord(end)));
    WorkerArchiver zip;
    EXPECT_FALSE(zip.worker().IsDetachedSFXArchive(plain));
}

}  // namespace
