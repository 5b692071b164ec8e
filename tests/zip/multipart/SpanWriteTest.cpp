// Writing an archive as a multi-part set and joining it again, with the limits that keep a set
// from growing without end, and failures that must leave every old file as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/ZipFile.h"

namespace {

using namespace zip;
using testing_support::FaultInjectingFileSystem;
using testing_support::WorkerArchiver;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::noise;
using testing_support::zipbytes::storedArchive;
using Call = FaultInjectingFileSystem::Call;

const std::vector<Member> kMembers = {
    {"first.bin", noise(3000, 1)}, {"dir/second.txt", noise(2500, 2)}, {"third", "3"}};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SpanWrite : public ::testing::Test {
protected:
    SpanWrite() {
        qputenv("XDG_DATA_HOME", trash.path().toUtf8());
        QFile source(path("source.zip"));
        source.open(QIODevice::WriteOnly);
        source.write(storedArchive(kMembers, {}, "set comment"));
        zip.SetMinFreeVolumeSize(512);
        zip.SetMaxVolumeSize(2048);
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList folder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    // Every entry's name and stored bytes, as the joined archive holds them.
    QStringList joinedEntries(const QString& set) {
        QString joined = path("joined.zip");
        EXPECT_EQ(zip.ReadSpan(set, joined), 0);
        WorkerArchiver reader;
        reader.SetZipFileName(joined);
        QStringList entries;
        TZAZipFile& archive = reader.worker().CentralDir().Archive();
        EXPECT_TRUE(archive.Open(0x20));
        for (int index = 0; index < archive.EntryCount(); ++index) {
            TZAIRec& record = *archive.Entry(index);
            EXPECT_EQ(record.CheckLocalHeader(), 0);
            QByteArray data(static_cast<int>(record.CompressedSize()), '\0');
            archive.Read(data.data(), data.size());
            entries << record.FileName() + QLatin1Char('=') + QString::fromLatin1(data.toHex());
        }
        QFile::remove(joined);
        return entries;
    }
    QStringList sourceEntries() const {
        QStringList entries;
        for (const Member& member : kMembers)
            entries << QString::fromLatin1(member.name).replace('/', '\\') + QLatin1Char('=') +
                           QString::fromLatin1(member.data.toHex());
        return entries;
    }

    ~SpanWrite() override { qunsetenv("XDG_DATA_HOME"); }

    QTemporaryDir trash;
    QTemporaryDir dir;
    WorkerArchiver zip;
};

TEST_F(SpanWrite, ASetInEitherStyleJoinsBackToTheSameEntries) {
    struct Row {
        bool compat;
        QStringList names;
    };
    const Row rows[] = {
        {false, {"set001.zip", "set002.zip", "set003.zip", "source.zip"}},
        {true, {"set.z01", "set.z02", "set.zip", "source.zip"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.compat);
        for (const QString& name : folder())
            if (name != "source.zip")
                QFile::remove(path(name));
        zip.SetSpanOptions(row.compat ? TZASpanOpts{TZASpanOptsEnum::spCompatName} : TZASpanOpts{});
        ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
        EXPECT_EQ(folder(), row.names);
        const QDateTime first = QFileInfo(path(row.names.front())).lastModified();
        for (const QString& name : row.names.mid(0, row.names.size() - 1))
            EXPECT_EQ(QFileInfo(path(name)).lastModified(), first) << name.toStdString();
        EXPECT_EQ(joinedEntries(path("set.zip")), sourceEntries());
        WorkerArchiver reader;
        reader.SetZipFileName(path("set.zip"));
        EXPECT_EQ(reader.ZipComment(), "set comment");
        EXPECT_TRUE(reader.IsSpanned());
    }
}

TEST_F(SpanWrite, ASetThatFitsOnePartTakesTheArchivesName) {
    zip.SetMaxVolumeSize(0);
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("one.zip")), 0);
    EXPECT_EQ(folder(), QStringList({"one.zip", "source.zip"}));
    EXPECT_EQ(joinedEntries(path("one.zip")), sourceEntries());
}

TEST_F(SpanWrite, ASetThatCannotEndFailsFastAndLeavesNothing) {
    struct Row {
        const char* name;
        QByteArray comment;
        qint64 maxVolume;
        int maxVolumeKb;
        int minFree;
        int code;
    };
    const Row rows[] = {
        {"comment larger than a part", QByteArray(60000, 'c'), 32768, 0, 512, 11010},
        {"a thousand parts", {}, 1024, 0, 512, 11068},
        {"parts below the smallest room", {}, 0, 10, 65536, 11032},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Member> members = {{"big.bin", noise(1100 * 1024, 7)}};
        QFile source(path("source.zip"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write(storedArchive(members, {}, row.comment));
        source.close();
        zip.SetMaxVolumeSize(row.maxVolume);
        zip.SetMaxVolumeSizeKb(row.maxVolumeKb);
        zip.SetMinFreeVolumeSize(row.minFree);
        zip.codes.clear();
        EXPECT_NE(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
        EXPECT_TRUE(zip.codes.contains(row.code)) << zip.codes.size();
        EXPECT_EQ(folder(), QStringList({"source.zip"}));
    }
}

TEST_F(SpanWrite, EveryFailingCallLeavesTheOldSetAndNoTemporaryFile) {
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    const QStringList oldNames = folder();
    QList<QByteArray> oldBytes;
    for (const QString& name : oldNames)
        oldBytes << readAll(path(name));
    // Another set to write over it: one entry fewer, so that the old set's last part is left
    // over when it succeeds.
    QFile other(path("other.zip"));
    other.open(QIODevice::WriteOnly);
    other.write(storedArchive({kMembers[0], kMembers[2]}));
    other.close();

    FaultInjectingFileSystem counting;
    {
        platform::ScopedSeam<FileSystem> seam(counting);
        ASSERT_EQ(zip.WriteSpan(path("other.zip"), path("set.zip")), 0);
    }
    const QStringList newNames = folder();
    QList<QByteArray> newBytes;
    for (const QString& name : newNames)
        newBytes << readAll(path(name));
    EXPECT_EQ(newNames.join(' '), "other.zip set001.zip set002.zip source.zip");

    const auto restore = [&](const QStringList& names, const QList<QByteArray>& bytes) {
        for (const QString& name : folder())
            QFile::remove(path(name));
        for (int at = 0; at < names.size(); ++at) {
            QFile file(path(names[at]));
            file.open(QIODevice::WriteOnly);
            file.write(bytes[at]);
        }
        QFile file(path("other.zip"));
        file.open(QIODevice::WriteOnly);
        file.write(storedArchive({kMembers[0], kMembers[2]}));
    };
    for (Call call : {Call::Create, Call::Write, Call::Sync, Call::Close, Call::SetModified,
                      Call::Link, Call::Rename, Call::SyncFolder}) {
        const int error = call == Call::Rename ? EXDEV : EIO;
        for (int nth = 1; nth <= counting.count(call); ++nth) {
            SCOPED_TRACE(testing::Message()
                         << FaultInjectingFileSystem::nameOf(call).toStdString() << " #" << nth);
            restore(oldNames, oldBytes);
            FaultInjectingFileSystem failing;
            failing.failCall(call, nth, error);
            int code = 0;
            {
                platform::ScopedSeam<FileSystem> seam(failing);
                code = zip.WriteSpan(path("other.zip"), path("set.zip"));
            }
            QStringList names = folder();
            names.removeAll("other.zip");
            if (code == 0) {
                names << "other.zip";
                names.sort();
                EXPECT_EQ(names, newNames);
                continue;
            }
            ASSERT_EQ(names, oldNames);
            for (int at = 0; at < oldNames.size(); ++at)
                EXPECT_EQ(readAll(path(oldNames[at])), oldBytes[at]) << oldNames[at].toStdString();
        }
    }
}

TEST_F(SpanWrite, ADiskFullAtAnyByteLeavesTheOldJoinedFile) {
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    QFile target(path("joined.zip"));
    target.open(QIODevice::WriteOnly);
    target.write("the old joined file");
    target.close();
    QString good = path("good.zip");
    ASSERT_EQ(zip.ReadSpan(path("set.zip"), good), 0);
    const qint64 size = QFileInfo(good).size();
    QFile::remove(good);
    for (qint64 budget = 0; budget < size; budget += 97) {
        SCOPED_TRACE(budget);
        FaultInjectingFileSystem full;
        full.limitBytes(budget);
        QString output = path("joined.zip");
        int code = 0;
        {
            platform::ScopedSeam<FileSystem> seam(full);
            code = zip.ReadSpan(path("set.zip"), output);
        }
        EXPECT_NE(code, 0);
        EXPECT_EQ(output, QString());
        EXPECT_EQ(readAll(path("joined.zip")), "the old joined file");
        EXPECT_EQ(folder().size(), 5);
    }
}

TEST_F(SpanWrite, AJoinWithoutAFileNameGoesToANewTemporaryFile) {
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    zip.SetTempDir(dir.path());
    QString output = dir.path() + QLatin1Char('/');
    ASSERT_EQ(zip.ReadSpan(path("set.zip"), output), 0);
    EXPECT_TRUE(output.endsWith(".ZIP"));
    EXPECT_TRUE(QFile::exists(output));
    QString missing = dir.path() + QLatin1Char('/');
    EXPECT_NE(zip.ReadSpan(path("none.zip"), missing), 0);
    EXPECT_EQ(missing, QString());
}

}  // namespace
