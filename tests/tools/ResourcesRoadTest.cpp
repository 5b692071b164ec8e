// The program's road on an archive mkzip made from the standard configurations: setting the
// name opens it, and what the component lists is what Python reads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/component/WAux.h"

namespace {

using testing_support::FaultInjectingFileSystem;
using testing_support::ScriptedZipDialogs;
using testing_support::WorkerArchiver;

QByteArray output(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.start(program, arguments);
    // On this way out exitCode is not written, so the caller's starting value stays. Error output
    // is kept apart from the result, so that the JSON can be parsed as it is.
    if (!process.waitForFinished(120000))
        return {};
    *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

TEST(ResourcesRoad, SettingTheNameListsWhatPythonReads) {
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is missing";
    const QDir configurations(QStringLiteral(VELMOR_CONFIGURATION_ARCHIVE_DIR));
    // Sorting by name fixes the order in which the entries are added to the archive.
    const QStringList taps = configurations.entryList({"*.tap"}, QDir::Files, QDir::Name);
    // With no configurations the comparison below would have nothing to check and would pass.
    ASSERT_FALSE(taps.isEmpty());
    QTemporaryDir dir;
    const QString archive = dir.filePath("Resources.zip");
    QStringList arguments{"--password", "_qorv@n", archive};
    for (const QString& tap : taps)
        arguments << tap + "=" + configurations.filePath(tap);
    int exitCode = -1;
    output(QStringLiteral(VELMOR_MKZIP), arguments, &exitCode);
    ASSERT_EQ(exitCode, 0);

    // Python describes each entry as a list of seven values, which the loop below reads by
    // position. The last value packs the date and time back into the DOS layout, with years from
    // 1980 and seconds halved, so that it can be compared with the component's raw number.
    const QByteArray described = output(
        "python3",
        {"-c",
         "import sys,json,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
         "print(json.dumps({'comment':z.comment.decode('cp1252'),'entries':[[i.filename,"
         "i.file_size,i.compress_size,i.CRC,i.compress_type,i.flag_bits,"
         "(i.date_time[0]-1980)<<25|i.date_time[1]<<21|i.date_time[2]<<16|i.date_time[3]<<11|"
         "i.date_time[4]<<5|i.date_time[5]//2] for i in z.infolist()]}))",
         archive},
        &exitCode);
    ASSERT_EQ(exitCode, 0);
    const QJsonObject expected = QJsonDocument::fromJson(described).object();
    const QJsonArray entries = expected["entries"].toArray();

    ScriptedZipDialogs dialogs;
    WorkerArchiver zip;
    zip.SetUnattended(false);
    FaultInjectingFileSystem files;
    // In place before the name is set, so that the opens made by that first reading are counted as
    // well.
    platform::ScopedSeam<zip::FileSystem> seam(files);
    zip.SetZipFileName(archive);
    EXPECT_EQ(zip.ErrCode(), 0);
    // A fatal check, because the loop uses one index for both lists.
    ASSERT_EQ(zip.Count(), entries.size());
    EXPECT_EQ(zip.ZipComment(), expected["comment"].toString());
    for (int i = 0; i < zip.Count(); ++i) {
        const QJsonArray entry = entries[i].toArray();
        const auto view = zip.DirEntry(i);
        EXPECT_EQ(view->FileName(), entry[0].toString());
        EXPECT_EQ(view->UncompressedSize(), entry[1].toInteger());
        EXPECT_EQ(view->CompressedSize(), entry[2].toInteger());
        // A CRC uses all 32 bits and may exceed the range of int, so it is read as a 64-bit
        // integer and then narrowed.
        EXPECT_EQ(view->CRC32(), static_cast<quint32>(entry[3].toInteger()));
        EXPECT_EQ(view->CompressionMethod(), entry[4].toInt());
        EXPECT_EQ(view->Flag(), entry[5].toInt());
        // Every entry must be encrypted, since mkzip was given a password for the whole archive.
        EXPECT_TRUE(view->Encrypted());
        EXPECT_EQ(view->DateTime(), static_cast<quint32>(entry[6].toInteger()));
    }

    // Setting the same name again must not open the file, while List() must read it afresh. That
    // costs as many opens as the first reading did, so the total doubles.
    const int opens = files.count(FaultInjectingFileSystem::Call::Open);
    zip.SetZipFileName(archive);
    EXPECT_EQ(files.count(FaultInjectingFileSystem::Call::Open), opens);
    EXPECT_EQ(zip.List(), 0);
    EXPECT_EQ(files.count(FaultInjectingFileSystem::Call::Open), 2 * opens);
    EXPECT_EQ(zip.Count(), entries.size());

    // Not held open: another program replaces it, and the next operation sees the change.
    QFile::remove(archive);
    QFile replacement(archive);
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.write("replaced");
    // Closing writes out the buffered bytes, so the component meets the complete new file.
    replacement.close();
    // The answer has to be queued before List() runs, because the dialog comes up during that
    // call.
    dialogs.answer(1);
    EXPECT_EQ(zip.List(), zip::kZipIdZipChanged);
    // The change is asked about once, and these eight bytes, which are no archive, do not lead to
    // a second dialog.
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

}  // namespace
