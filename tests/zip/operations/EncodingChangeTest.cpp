// Reading a loaded archive under another encoding or code page: the names read again, nothing
// written, no entry marked changed.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/zip/operations/OperationFixture.h"
#include "zip/component/Worker.h"
#include "zip/files/FileSystem.h"

namespace {

using namespace zip;
using testing_support::FaultInjectingFileSystem;
using testing_support::OperationTest;
using testing_support::readAll;
using testing_support::SeamArchiver;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::storedArchive;
using Call = FaultInjectingFileSystem::Call;

// A Unix tool's UTF-8 bytes without the flag that says so, beside a plain name.
const std::vector<Member> kUnixNames = {{"caf\xc3\xa9.txt", "accent"}, {"plain.txt", "ascii"}};

// The setter is a function so that encoding options and code page numbers run through the same
// checks.
struct SettingRow {
    const char* name;
    std::function<void(SeamArchiver&)> set;
};

// Code page 65001 is UTF-8, so the list reaches that reading both by option and by number.
const SettingRow kSettings[] = {
    {"OEM", [](SeamArchiver& zip) { zip.SetEncoding(TZAEncodingOpts::zeoOEM); }},
    {"UTF-8", [](SeamArchiver& zip) { zip.SetEncoding(TZAEncodingOpts::zeoUTF8); }},
    {"code page 437", [](SeamArchiver& zip) { zip.SetEncoding_CP(437); }},
    {"code page 65001", [](SeamArchiver& zip) { zip.SetEncoding_CP(65001); }},
};

using EncodingChange = OperationTest;

TEST_F(EncodingChange, WritesNothingAndLeavesEveryEntryUnchanged) {
    for (const SettingRow& row : kSettings) {
        SCOPED_TRACE(row.name);
        SeamArchiver zip;
        openArchive(zip, QStringLiteral("a.zip"), storedArchive(kUnixNames));
        const QByteArray before = readAll(path("a.zip"));
        FaultInjectingFileSystem files;
        {
            // The seam spans the change of encoding and the ChangeFileDetails after it: had the
            // new reading marked an entry as changed, the second call would have something to
            // write, although its callback alters nothing.
            platform::ScopedSeam<FileSystem> seam(files);
            row.set(zip);
            zip.SetFSpecArgs({"*"});
            EXPECT_EQ(zip.ChangeFileDetails([](TZADirRec&, void*) { return 0; }, nullptr), 0);
        }
        // A write creates a temporary file and renames it into place, so zero calls of both kinds
        // mean that none was begun. The log is printed if the check fails.
        EXPECT_EQ(files.count(Call::Create), 0) << files.log.join('\n').toStdString();
        EXPECT_EQ(files.count(Call::Rename), 0);
        EXPECT_EQ(readAll(path("a.zip")), before);
        // "*" selects both entries, yet neither counts as a success because neither was changed.
        EXPECT_EQ(zip.SuccessCnt(), 0);
        for (int index = 0; index < zip.Count(); ++index)
            EXPECT_FALSE(zip.DirEntry(index)->StatusBits() & zsbDirty) << index;
    }
}

TEST_F(EncodingChange, NamesReadAgainUnderTheNewEncodingAndAreFound) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("a.zip"), storedArchive(kUnixNames));
    // In UTF-8 the accented letter is the two bytes C3 A9. Code page 1252 reads them as two
    // separate characters, so the eight-character name becomes nine characters long and a search
    // for the old name finds nothing.
    const QString cafe = QString::fromUtf8("caf\u00e9.txt");
    EXPECT_EQ(zip.names().first(), cafe);
    zip.SetEncoding_CP(1252);
    EXPECT_EQ(zip.names(), QStringList({QString::fromUtf8("caf\u00c3\u00a9.txt"), "plain.txt"}));
    // Find takes the index by reference and may change it, so it is set back to -1 before each
    // lookup.
    int index = -1;
    EXPECT_EQ(zip.Find(cafe, index), nullptr);

    zip.SetEncoding(TZAEncodingOpts::zeoUTF8);
    EXPECT_EQ(zip.names(), QStringList({cafe, "plain.txt"}));
    index = -1;
    ASSERT_NE(zip.Find(cafe, index), nullptr);
    EXPECT_EQ(index, 0);
    // The name hash follows too: a lookup through the archive object finds the new name.
    TZAZipFile& archive = *zip.worker().CentralDir().CurrentArchive();
    index = -1;
    EXPECT_EQ(archive.FindEntry(cafe, index), archive.Entry(0));

    // The same option can read a name differently depending on what was set before: the name was
    // right when the archive was opened, but now code page 1252 from the earlier call still
    // applies.
    zip.SetEncoding(TZAEncodingOpts::zeoAuto);
    EXPECT_EQ(zip.names().first(), QString::fromUtf8("caf\u00c3\u00a9.txt"));
}

TEST_F(EncodingChange, AnEntryChangedAfterwardsIsEncodedFromItsNewReading) {
    SeamArchiver zip;
    openArchive(zip, QStringLiteral("a.zip"), storedArchive(kUnixNames));
    zip.SetEncoding(TZAEncodingOpts::zeoUTF8);
    // The rename rewrites the whole archive while the names are read as UTF-8, so the entry that
    // was not renamed passes through the writer as well.
    ASSERT_EQ(zip.Rename({{"plain.txt", "other.txt", {}, 0}}, 0, TZARenameOpts::zroSpec), 0);
    EXPECT_EQ(zip.names(), QStringList({QString::fromUtf8("caf\u00e9.txt"), "other.txt"}));
    const QByteArray written = readAll(path("a.zip"));
    // The untouched entry keeps its stored bytes.
    EXPECT_EQ(written.count(QByteArray("caf\xc3\xa9.txt")), 2);
}

}  // namespace
