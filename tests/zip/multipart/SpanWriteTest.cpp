// Writing an archive as a multi-part set and joining it again, with the limits that keep a set
// from growing without end, and failures that must leave every old file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/FileContent.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/multipart/StoredEntries.h"
#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"

namespace {

using namespace zip;
using testing_support::FaultInjectingFileSystem;
using testing_support::fileContent;
using testing_support::storedEntriesFor;
using testing_support::WorkerArchiver;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::noise;
using testing_support::zipbytes::storedArchive;
using Call = FaultInjectingFileSystem::Call;

// Together 5501 bytes of data: with the fixture's limit of 2048 bytes a part, two parts hold only
// 4096, so a set of these needs three. The order matters, as tests pick entries by index: without
// the second, about 3000 bytes are left and two parts are enough.
const std::vector<Member> kMembers = {
    {"first.bin", noise(3000, 1)}, {"dir/second.txt", noise(2500, 2)}, {"third", "3"}};

// Every new temporary file fails by throwing, as a failed allocation or a library would.
class ThrowingFileSystem final : public testing_support::ForwardingFileSystem {
public:
    explicit ThrowingFileSystem(std::function<void()> raise) : raise_(std::move(raise)) {}
    // The callable is expected to throw, so the null handle is reached only if it returns. An
    // empty callable would throw std::bad_function_call instead, so this double is installed only
    // when there is something to raise.
    std::unique_ptr<FileHandle> createUnique(const QString&, const QString&, QString&) override {
        raise_();
        return nullptr;
    }

private:
    std::function<void()> raise_;
};

// Gives each test its own folder with a source.zip to split, and an archiver set to small parts,
// so that a few kilobytes already make a set. Tests judge a run mostly by the folder's whole
// listing, so a temporary file left behind shows up as an extra name.
class SpanWrite : public ::testing::Test {
protected:
    SpanWrite() {
        // The file is a local, so it is closed and its buffer written when the constructor ends,
        // before a test body reads it.
        QFile source(path("source.zip"));
        source.open(QIODevice::WriteOnly);
        source.write(storedArchive(kMembers, {}, "set comment"));
        zip.SetMinFreeVolumeSize(512);
        zip.SetMaxVolumeSize(2048);
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Hidden files are listed too, so a leftover whose name starts with a dot is not missed. QDir
    // sorts by name unless told otherwise, which is why tests can compare with fixed lists.
    QStringList folder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    // Every entry's name and stored bytes, as the joined archive holds them.
    QStringList joinedEntries(const QString& set) {
        // ReadSpan takes the name as a variable it can change, so it gets a local copy. The joined
        // file is removed afterwards to keep it out of later folder listings.
        QString joined = path("joined.zip");
        EXPECT_EQ(zip.ReadSpan(set, joined), 0);
        const QStringList entries = testing_support::storedEntriesOf(joined);
        QFile::remove(joined);
        return entries;
    }

    // Runs `body` for each way files are put in place: with and without hard links (`linking`
    // makes a fault double refuse them), under both ways of deleting.
    template <class Body>
    void forEachWayOfPlacing(Body body) {
        // Two ways of linking times two ways of deleting give four runs of the body.
        for (const bool links : {true, false}) {
            for (const TZADeleteOpts how : {TZADeleteOpts::htdFinal, TZADeleteOpts::htdAllowUndo}) {
                SCOPED_TRACE(testing::Message() << "links " << links << " undo "
                                                << (how == TZADeleteOpts::htdAllowUndo));
                zip.SetHowToDelete(how);
                // The body receives a function rather than a finished double, because it makes
                // several doubles and each has to refuse links by itself. EPERM is what Linux
                // answers for a file system without hard links.
                body([links](FaultInjectingFileSystem& files) {
                    if (!links)
                        files.failAlways(Call::Link, EPERM);
                });
            }
        }
    }

    // The order of these members matters: the variable's value is taken from the trash folder, so
    // that folder must exist first, and the variable is set before the archiver is built.
    // Destruction runs the other way, so the variable is put back before its folder goes. A
    // desktop trash lives under XDG_DATA_HOME, which keeps undoable deletions out of the user's
    // own.
    QTemporaryDir trash;
    testing_support::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME",
                                                        trash.path().toStdString()};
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
        // The previous row's set has to go, or its parts would appear in this row's listing.
        for (const QString& name : folder())
            if (name != "source.zip")
                QFile::remove(path(name));
        zip.SetSpanOptions(row.compat ? TZASpanOpts{TZASpanOptsEnum::spCompatName} : TZASpanOpts{});
        ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
        EXPECT_EQ(folder(), row.names);
        // The parts are compared with the first one's time. The listing ends with source.zip,
        // which is not a part, so mid() leaves off the last name.
        const QDateTime first = QFileInfo(path(row.names.front())).lastModified();
        for (const QString& name : row.names.mid(0, row.names.size() - 1))
            EXPECT_EQ(QFileInfo(path(name)).lastModified(), first) << name.toStdString();
        // In the numbered style there is no file called set.zip, yet that name must still lead to
        // set001.zip and its fellows.
        EXPECT_EQ(joinedEntries(path("set.zip")), storedEntriesFor(kMembers));
        // A fresh archiver has to learn the comment and the spanned state from the files, not from
        // what the writing one remembers.
        WorkerArchiver reader;
        reader.SetZipFileName(path("set.zip"));
        EXPECT_EQ(reader.ZipComment(), "set comment");
        EXPECT_TRUE(reader.IsSpanned());
    }
}

TEST_F(SpanWrite, ASetThatFitsOnePartTakesTheArchivesName) {
    // Zero sets no limit here, so everything goes into one part, and that part is called one.zip
    // rather than one001.zip.
    zip.SetMaxVolumeSize(0);
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("one.zip")), 0);
    EXPECT_EQ(folder(), QStringList({"one.zip", "source.zip"}));
    EXPECT_EQ(joinedEntries(path("one.zip")), storedEntriesFor(kMembers));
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
    // Each row uses one of the two size limits and sets the other to zero. A 60000-byte comment
    // cannot fit a part of 32768. The 1100 * 1024 bytes of data need at least 1100 parts of 1024,
    // more than three digits can number. A limit of 10 KB lies below the 65536 bytes asked for as
    // free room.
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
        // Closing writes out what QFile still buffers, so that WriteSpan sees the whole archive.
        source.close();
        zip.SetMaxVolumeSize(row.maxVolume);
        zip.SetMaxVolumeSizeKb(row.maxVolumeKb);
        zip.SetMinFreeVolumeSize(row.minFree);
        // Codes pile up from call to call. Without clearing them, a code from an earlier row could
        // satisfy the check below.
        zip.codes.clear();
        EXPECT_NE(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
        EXPECT_TRUE(zip.codes.contains(row.code)) << zip.codes.size();
        EXPECT_EQ(folder(), QStringList({"source.zip"}));
    }
}

// A first run without a failure shows which calls a replacement makes and what it leaves. The same
// replacement is then repeated with a call failing each time, from the same starting folder, and
// must end with either the old files or the new names.
TEST_F(SpanWrite, EveryFailingCallLeavesTheOldSetWithItsModesAndNoTemporaryFile) {
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    const QStringList oldNames = folder();
    QList<QByteArray> oldBytes;
    for (const QString& name : oldNames)
        oldBytes << fileContent(path(name));
    // This is mode 0640. It differs from the 0644 that a new file gets under the common umask of
    // 022, so a part that lost its old mode is noticed.
    constexpr auto kShared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    // Puts the folder back to a known state: whatever the last run left is deleted, then the given
    // files are written again with their mode. Each QFile closes at the end of its turn of the
    // loop.
    const auto restore = [&](const QStringList& names, const QList<QByteArray>& bytes) {
        for (const QString& name : folder())
            QFile::remove(path(name));
        for (int at = 0; at < names.size(); ++at) {
            QFile file(path(names[at]));
            file.open(QIODevice::WriteOnly);
            file.write(bytes[at]);
            file.setPermissions(kShared);
        }
        // Another set to write over it: one entry fewer, so that the old set's last part is
        // left over when it succeeds.
        QFile file(path("other.zip"));
        file.open(QIODevice::WriteOnly);
        // About 3000 bytes of data make two parts, so the old set003.zip has no successor.
        file.write(storedArchive({kMembers[0], kMembers[2]}));
    };
    constexpr Call kCalls[] = {Call::Create,      Call::Write, Call::Sync,   Call::Close,
                               Call::SetModified, Call::Link,  Call::Rename, Call::SyncFolder};
    forEachWayOfPlacing([&](const auto& linking) {
        restore(oldNames, oldBytes);
        FaultInjectingFileSystem counting;
        linking(counting);
        {
            // The double is in place only for the component's call. Restoring and checking outside
            // this block use the real file system, and so neither fail nor add to the counted
            // calls.
            platform::ScopedSeam<FileSystem> seam(counting);
            ASSERT_EQ(zip.WriteSpan(path("other.zip"), path("set.zip")), 0);
        }
        const QStringList newNames = folder();
        QList<QByteArray> newBytes;
        for (const QString& name : newNames)
            newBytes << fileContent(path(name));
        EXPECT_EQ(newNames.join(' '), "other.zip set001.zip set002.zip source.zip");
        // The new parts carry 0640 although they are new files: they take over the mode of the
        // parts they replace.
        for (const QString part : {"set001.zip", "set002.zip"})
            EXPECT_EQ(FileSystem::headless().status(path(part)).mode & 07777, 0640u);

        FaultInjectingFileSystem::forEachFailingCall(
            counting,
            [&](FaultInjectingFileSystem& failing, Call, int) {
                restore(oldNames, oldBytes);
                // The failing double is a different object from the counting one, so links have to
                // be refused again for both to follow the same path.
                linking(failing);
                int code = 0;
                {
                    platform::ScopedSeam<FileSystem> seam(failing);
                    code = zip.WriteSpan(path("other.zip"), path("set.zip"));
                }
                QStringList names = folder();
                // The old listing was taken before other.zip existed, so the name is taken out
                // before comparing.
                names.removeAll("other.zip");
                // A failed call need not fail the whole operation. When the component gets past it
                // and reports success, the new names must be there in full, with the surplus old
                // part gone.
                if (code == 0) {
                    names << "other.zip";
                    names.sort();
                    EXPECT_EQ(names, newNames);
                    return;
                }
                ASSERT_EQ(names, oldNames);
                for (int at = 0; at < oldNames.size(); ++at) {
                    EXPECT_EQ(fileContent(path(oldNames[at])), oldBytes[at])
                        << oldNames[at].toStdString();
                    if (oldNames[at] != "source.zip") {
                        EXPECT_EQ(FileSystem::headless().status(path(oldNames[at])).mode & 07777,
                                  0640u)
                            << oldNames[at].toStdString();
                    }
                }
            },
            kCalls);
    });
}

TEST_F(SpanWrite, NewPartsTakeTheUmaskAndFilesThatOnlyLookLikePartsStay) {
    // The umask can only be read by setting it, so it is set to zero and put back at once. With a
    // umask of 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto expected = static_cast<quint32>(0666 & ~mask);
    // By name these two could be the numbered parts of data.zip, but each is a complete archive by
    // itself. Writing data.zip clears leftover parts of an old set, and must not take these for
    // such parts.
    QFile unrelated(path("data001.zip"));
    ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
    unrelated.write(storedArchive({{"kept", "not a part of any set"}}));
    unrelated.close();
    ASSERT_TRUE(QFile::copy(path("data001.zip"), path("data002.zip")));
    const QByteArray before = fileContent(path("data001.zip"));
    zip.SetHowToDelete(TZADeleteOpts::htdFinal);
    // A single part is wanted, so that the new set has no data001.zip of its own to put in place
    // of the unrelated file.
    zip.SetMaxVolumeSize(0);

    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("data.zip")), 0);

    EXPECT_EQ(folder().join(' '), "data.zip data001.zip data002.zip source.zip");
    EXPECT_EQ(fileContent(path("data001.zip")), before);
    EXPECT_EQ(fileContent(path("data002.zip")), before);
    EXPECT_EQ(FileSystem::headless().status(path("data.zip")).mode & 07777, expected);
    zip.SetMaxVolumeSize(2048);
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    // With the limit back at 2048 the set has three parts. None of them replaces an old file, so
    // there is no mode to take over and the umask decides.
    for (const QString part : {"set001.zip", "set002.zip", "set003.zip"})
        EXPECT_EQ(FileSystem::headless().status(path(part)).mode & 07777, expected)
            << part.toStdString();
}

TEST_F(SpanWrite, ADiskFullAtAnyByteLeavesTheOldJoinedFile) {
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    QFile target(path("joined.zip"));
    target.open(QIODevice::WriteOnly);
    target.write("the old joined file");
    target.close();
    // A complete join is made first just to learn its size. It is removed so that it does not
    // count in the listings.
    QString good = path("good.zip");
    ASSERT_EQ(zip.ReadSpan(path("set.zip"), good), 0);
    const qint64 size = QFileInfo(good).size();
    QFile::remove(good);
    // Budgets run 0, 97, 194 and so on, staying below the full size, so no run has room to finish.
    // The odd step makes the disk fill up at varied places in headers and data.
    for (qint64 budget = 0; budget < size; budget += 97) {
        SCOPED_TRACE(budget);
        FaultInjectingFileSystem full;
        full.limitBytes(budget);
        // A failed join empties this variable, so it is set again for each budget.
        QString output = path("joined.zip");
        int code = 0;
        {
            platform::ScopedSeam<FileSystem> seam(full);
            code = zip.ReadSpan(path("set.zip"), output);
        }
        EXPECT_NE(code, 0);
        EXPECT_EQ(output, QString());
        EXPECT_EQ(fileContent(path("joined.zip")), "the old joined file");
        // Three parts, source.zip and the old joined.zip make five. A sixth would be a temporary
        // file left behind.
        EXPECT_EQ(folder().size(), 5);
    }
}

TEST_F(SpanWrite, AJoinWithoutAFileNameGoesToANewTemporaryFile) {
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    zip.SetTempDir(dir.path());
    // A path that ends in a slash names a folder and no file. The component picks the file name
    // and hands it back through the same variable.
    QString output = dir.path() + QLatin1Char('/');
    ASSERT_EQ(zip.ReadSpan(path("set.zip"), output), 0);
    EXPECT_TRUE(output.endsWith(".ZIP"));
    EXPECT_TRUE(QFile::exists(output));
    QString missing = dir.path() + QLatin1Char('/');
    // On failure the variable comes back empty, so a caller cannot mistake the folder it passed in
    // for a result.
    EXPECT_NE(zip.ReadSpan(path("none.zip"), missing), 0);
    EXPECT_EQ(missing, QString());
}

// A change of a set, its ways of placing files, and the failures it meets: one case each, as
// every case runs the change once per failing call.
struct SetChange {
    // Also becomes part of the test's name, so it must be unique among the cases and free of
    // spaces.
    const char* name;
    // True renames the entry "third" to "fourth"; false deletes it.
    bool rename;
    // False makes each double refuse hard links, which forces the other way of placing files.
    bool links;
    TZADeleteOpts how;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const SetChange& change, std::ostream* out) {
    *out << change.name;
}

class SetChangeFaults : public SpanWrite, public ::testing::WithParamInterface<SetChange> {};

// Changes an entry of an existing set in place. One undisturbed run records the new names and
// bytes, and each later run starts from the restored old set and has to end with one of the two
// sets whole.
TEST_P(SetChangeFaults, AChangeInASetThatFailsAnywhereLeavesEveryOldPartWithItsMode) {
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    const QStringList oldNames = folder();
    ASSERT_EQ(oldNames.join(' '), "set001.zip set002.zip set003.zip source.zip");
    const auto bytesOf = [&](const QStringList& names) {
        QList<QByteArray> bytes;
        for (const QString& name : names)
            bytes << fileContent(path(name));
        return bytes;
    };
    const QList<QByteArray> oldBytes = bytesOf(oldNames);
    // The parts of a set share one time: written again, they keep it.
    const QDateTime oldTime = QFileInfo(path(oldNames.front())).lastModified();
    const auto restore = [&] {
        for (const QString& name : folder())
            QFile::remove(path(name));
        for (int at = 0; at < oldNames.size(); ++at) {
            QFile file(path(oldNames[at]));
            file.open(QIODevice::WriteOnly);
            file.write(oldBytes[at]);
            // Buffered bytes must reach the file before its time is set, as writing them at
            // closing would move the time again.
            file.flush();
            file.setFileTime(oldTime, QFileDevice::FileModificationTime);
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        }
    };
    const SetChange& change = GetParam();
    QStringList renamed = storedEntriesFor(kMembers);
    // Each string starts with the entry's name. Replacing its first five characters, "third",
    // changes the name and keeps the stored bytes behind it.
    renamed[2].replace(0, 5, QStringLiteral("fourth"));
    const QStringList expectedEntries =
        change.rename ? renamed : storedEntriesFor(kMembers).mid(0, 2);
    const bool links = change.links;
    const TZADeleteOpts how = change.how;
    // Both changes go through this one function, so the reference run and the failing runs do
    // exactly the same work.
    const auto run = [&change](WorkerArchiver& set) {
        if (change.rename)
            return set.Rename({{"third", "fourth", {}, 0}}, 0, TZARenameOpts::zroSpec);
        set.SetFSpecArgs({"third"});
        return set.Delete();
    };
    // The component's code and what it reported, the change run under `faults`.
    const auto changeSet = [&](FaultInjectingFileSystem& faults) {
        if (!links)
            faults.failAlways(Call::Link, EPERM);
        // Each run opens the set with a new archiver, so nothing remembered from an earlier run
        // can hide what is on disk. The set is opened and counted before the double goes in, which
        // keeps the faults to the change itself.
        WorkerArchiver changing;
        changing.SetMinFreeVolumeSize(512);
        changing.SetMaxVolumeSize(2048);
        changing.SetHowToDelete(how);
        changing.SetZipFileName(path("set.zip"));
        EXPECT_EQ(changing.Count(), 3);
        int code = 0;
        {
            platform::ScopedSeam<FileSystem> seam(faults);
            code = run(changing);
        }
        return std::make_pair(code, changing.codes);
    };

    restore();
    FaultInjectingFileSystem counting;
    ASSERT_EQ(changeSet(counting).first, 0);
    const QStringList newNames = folder();
    const QList<QByteArray> newBytes = bytesOf(newNames);
    EXPECT_EQ(joinedEntries(path("set.zip")), expectedEntries);
    for (const QString& name : newNames)
        EXPECT_EQ(FileSystem::headless().status(path(name)).mode & 07777, 0640u)
            << name.toStdString();
    // A failure after the new set is in place (reading its directory again) may
    // leave it; any other leaves the old set whole with its modes and says so.
    const auto expectOneWholeSet = [&](int code, const QList<int>& reported) {
        // Names alone cannot tell the sets apart. Even without "third" 5500 bytes of data remain,
        // still too many for two parts of 2048, so the bytes are compared too.
        if (folder() == newNames && bytesOf(newNames) == newBytes)
            return;
        // What is not the complete new set must be the old one, together with a failing code and
        // at least one reported message.
        EXPECT_NE(code, 0);
        EXPECT_FALSE(reported.isEmpty());
        ASSERT_EQ(folder(), oldNames);
        EXPECT_TRUE(bytesOf(oldNames) == oldBytes);
        for (const QString& name : oldNames)
            EXPECT_EQ(FileSystem::headless().status(path(name)).mode & 07777, 0640u)
                << name.toStdString();
    };
    FaultInjectingFileSystem::forEachFailingCall(
        counting,
        [&](FaultInjectingFileSystem& failing, Call, int) {
            restore();
            const auto [code, reported] = changeSet(failing);
            expectOneWholeSet(code, reported);
        },
        FaultInjectingFileSystem::kFileWritingCalls);
    // A full disk fails alike whatever the links and the deletion: tried once.
    if (!links || how != TZADeleteOpts::htdAllowUndo)
        return;
    bool succeeded = false;
    // The budget grows until the change fits, so both the failing runs and the first success are
    // checked. The bound of 1048576 bytes ends the loop if success does not come.
    for (qint64 budget = 0; !succeeded && budget < 1 << 20; budget += 97) {
        SCOPED_TRACE(budget);
        restore();
        FaultInjectingFileSystem full;
        full.limitBytes(budget);
        const auto [code, reported] = changeSet(full);
        succeeded = code == 0;
        expectOneWholeSet(code, reported);
    }
    // Shows that the loop ended by a success and not by reaching its bound.
    EXPECT_TRUE(succeeded);
}

// Two changes, with and without links, under two ways of deleting, make eight cases. In each row
// the first flag is the rename and the second is the links.
INSTANTIATE_TEST_SUITE_P(
    Changes, SetChangeFaults,
    ::testing::Values(
        SetChange{"delete", false, true, TZADeleteOpts::htdFinal},
        SetChange{"delete_undo", false, true, TZADeleteOpts::htdAllowUndo},
        SetChange{"delete_without_links", false, false, TZADeleteOpts::htdFinal},
        SetChange{"delete_without_links_undo", false, false, TZADeleteOpts::htdAllowUndo},
        SetChange{"rename", true, true, TZADeleteOpts::htdFinal},
        SetChange{"rename_undo", true, true, TZADeleteOpts::htdAllowUndo},
        SetChange{"rename_without_links", true, false, TZADeleteOpts::htdFinal},
        SetChange{"rename_without_links_undo", true, false, TZADeleteOpts::htdAllowUndo}),
    [](const ::testing::TestParamInfo<SetChange>& info) { return std::string(info.param.name); });

// Calls the worker directly and checks two things for each failure: the number it returns and the
// code it reports. The same exception can give different results: std::bad_alloc answers -9 from a
// join but -8 from a split.
TEST_F(SpanWrite, EachKindOfFailureAnswersItsOwnResult) {
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    const QByteArray middle = fileContent(path("set002.zip"));
    const QDateTime setTime = QFileInfo(path("set002.zip")).lastModified();
    const auto noMemory = [] { throw std::bad_alloc(); };
    const auto library = [] { throw std::runtime_error("stale handle"); };
    const auto refused = [] { throw EZipArchiver::fromId(11055, true); };
    struct Row {
        const char* name;
        bool join;
        bool shortMiddle;
        std::function<void()> raise;
        int result;
        int reported;
    };
    // The first row raises nothing; its failure comes from the middle part being cut to half its
    // length. There the result is the reported code negated, while in the other rows the two
    // numbers are unrelated.
    const Row rows[] = {
        {"join, a part cut short", true, true, {}, -11012, 11012},
        {"join, a failure of its own", true, false, refused, -7, 11055},
        {"join, no memory", true, false, noMemory, -9, 11024},
        {"join, a library failure", true, false, library, -9, 11024},
        {"split, no memory", false, false, noMemory, -8, 10103},
        {"split, a library failure", false, false, library, -9, 11024},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rewritten for every row, so the part cut short in the first row is whole again for those
        // after it.
        QFile part(path("set002.zip"));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
        part.write(row.shortMiddle ? middle.left(middle.size() / 2) : middle);
        // Every part carries the set's time, or the set is not opened at all.
        part.flush();
        part.setFileTime(setTime, QFileDevice::FileModificationTime);
        part.close();
        const QStringList before = folder();
        ThrowingFileSystem throwing(row.raise);
        // An optional lets a row do without the double, and lets the double be taken out before
        // the checks rather than at the end of the loop's turn.
        std::optional<platform::ScopedSeam<FileSystem>> seam;
        if (row.raise)
            seam.emplace(throwing);
        zip.codes.clear();
        QString joined = path("joined.zip");
        // The worker's own result: the component answers the code reported instead.
        const int result =
            row.join ? zip.worker().ReadSpan(path("set.zip"), joined)
                     : zip.worker().DoWriteSpan(path("source.zip"), path("other.zip"), false);
        seam.reset();
        EXPECT_EQ(result, row.result);
        EXPECT_TRUE(zip.codes.contains(row.reported)) << zip.codes.size();
        // An unchanged listing means that neither a joined file, nor a new part, nor a temporary
        // file was left.
        EXPECT_EQ(folder(), before);
    }
}

// Only the part holding the end record leads to the others; a first or middle part found on a
// hard disk is refused at once rather than searched from.
TEST_F(SpanWrite, ASetOpensThroughItsLastPartAndRefusesAnEarlierOne) {
    struct Row {
        bool compat;
        const char* name;
        bool opens;
    };
    // In the numbered style set003.zip is the last part, and set.zip, which does not exist as a
    // file, still finds it. In the other style set.zip is itself the last part, so the .z01 and
    // .z02 files are the ones refused.
    const Row rows[] = {
        {false, "set001.zip", false}, {false, "set002.zip", false}, {false, "set003.zip", true},
        {false, "set.zip", true},     {true, "set.z01", false},     {true, "set.z02", false},
        {true, "set.zip", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& name : folder())
            if (name != "source.zip")
                QFile::remove(path(name));
        zip.SetSpanOptions(row.compat ? TZASpanOpts{TZASpanOptsEnum::spCompatName} : TZASpanOpts{});
        ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
        WorkerArchiver reader;
        reader.SetZipFileName(path(row.name));
        if (row.opens) {
            EXPECT_EQ(reader.Count(), 3);
            EXPECT_TRUE(reader.IsSpanned());
            EXPECT_EQ(joinedEntries(path(row.name)), storedEntriesFor(kMembers));
            continue;
        }
        EXPECT_EQ(reader.Count(), 0);
        // The whole list is compared, so opening an earlier part must report this one code and
        // nothing more. The join below comes after this check because it may report codes of its
        // own.
        EXPECT_EQ(reader.codes, QList<int>({11036}));
        QString joined = path("joined.zip");
        EXPECT_NE(reader.ReadSpan(path(row.name), joined), 0);
        EXPECT_FALSE(QFile::exists(path("joined.zip")));
    }
}

TEST_F(SpanWrite, ADiskFullAtAnyByteLeavesTheOldSet) {
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    // The original archive stays under another name while a smaller one takes its place as the
    // source. The new set then differs from the old one in both content and number of parts.
    QFile::rename(path("source.zip"), path("old.zip"));
    QFile other(path("source.zip"));
    other.open(QIODevice::WriteOnly);
    other.write(storedArchive({kMembers[0], kMembers[2]}));
    other.close();
    const QStringList oldNames = folder();
    QList<QByteArray> oldBytes;
    for (const QString& name : oldNames)
        oldBytes << fileContent(path(name));
    bool written = false;
    // Starts with no room at all and adds 41 bytes each time until the split succeeds. Each try
    // begins with the old files written anew.
    for (qint64 budget = 0; !written && budget < 1 << 20; budget += 41) {
        SCOPED_TRACE(budget);
        for (const QString& name : folder())
            QFile::remove(path(name));
        for (int at = 0; at < oldNames.size(); ++at) {
            QFile file(path(oldNames[at]));
            file.open(QIODevice::WriteOnly);
            file.write(oldBytes[at]);
        }
        FaultInjectingFileSystem full;
        full.limitBytes(budget);
        zip.codes.clear();
        int code = 0;
        {
            platform::ScopedSeam<FileSystem> seam(full);
            code = zip.WriteSpan(path("source.zip"), path("set.zip"));
        }
        written = code == 0;
        // A success ends the loop before the checks that expect the old set; the new one is
        // examined after the loop.
        if (written)
            break;
        EXPECT_FALSE(zip.codes.isEmpty());
        ASSERT_EQ(folder(), oldNames);
        for (int at = 0; at < oldNames.size(); ++at)
            EXPECT_EQ(fileContent(path(oldNames[at])), oldBytes[at]) << oldNames[at].toStdString();
    }
    ASSERT_TRUE(written);
    // Two parts are enough for the smaller source, so the old set003.zip must be gone.
    EXPECT_EQ(folder().join(' '), "old.zip set001.zip set002.zip source.zip");
    EXPECT_EQ(joinedEntries(path("set.zip")),
              QStringList({storedEntriesFor(kMembers)[0], storedEntriesFor(kMembers)[2]}));
}

TEST_F(SpanWrite, EveryFailingCallOfAJoinLeavesTheOldJoinedFileWithItsMode) {
    ASSERT_EQ(zip.WriteSpan(path("source.zip"), path("set.zip")), 0);
    const auto oldJoined = [&] {
        QFile target(path("joined.zip"));
        target.open(QIODevice::WriteOnly | QIODevice::Truncate);
        target.write("the old joined file");
        target.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    };
    const auto mode = [&] {
        return FileSystem::headless().status(path("joined.zip")).mode & 07777;
    };
    forEachWayOfPlacing([&](const auto& linking) {
        oldJoined();
        // Listed after the old joined.zip is written, so the same names are expected whether a
        // join replaces that file or fails.
        const QStringList names = folder();
        FaultInjectingFileSystem counting;
        linking(counting);
        QString output = path("joined.zip");
        {
            platform::ScopedSeam<FileSystem> seam(counting);
            ASSERT_EQ(zip.ReadSpan(path("set.zip"), output), 0);
        }
        EXPECT_EQ(folder(), names);
        EXPECT_EQ(mode(), 0640u);
        // The bytes of a complete join, against which each run that reports success is measured.
        const QByteArray good = fileContent(path("joined.zip"));
        FaultInjectingFileSystem::forEachFailingCall(
            counting,
            [&](FaultInjectingFileSystem& failing, Call, int) {
                oldJoined();
                linking(failing);
                output = path("joined.zip");
                zip.codes.clear();
                int code = 0;
                {
                    platform::ScopedSeam<FileSystem> seam(failing);
                    code = zip.ReadSpan(path("set.zip"), output);
                }
                EXPECT_EQ(folder(), names);
                EXPECT_EQ(mode(), 0640u);
                // Success counts only with the complete content. A run that answers 0 over other
                // bytes falls through and fails the next check.
                if (code == 0 && fileContent(path("joined.zip")) == good)
                    return;
                EXPECT_NE(code, 0);
                EXPECT_FALSE(zip.codes.isEmpty());
                EXPECT_EQ(output, QString());
                EXPECT_EQ(fileContent(path("joined.zip")), "the old joined file");
            },
            FaultInjectingFileSystem::kFileWritingCalls);
    });
}

}  // namespace
