// Every change of an archive either fails with the old archive byte for byte where it was, or
// puts the whole new archive in its place: a failing call at any point, a disk full at any byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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

QByteArray noise(int size, int seed) {
    QByteArray bytes(size, '\0');
    quint32 state = 2654435761u * static_cast<quint32>(seed + 1);
    for (char& ch : bytes) {
        state = state * 1103515245u + 12345u;
        ch = static_cast<char>(state >> 24);
    }
    return bytes;
}

const std::vector<Member> kDestination = {
    {"a.txt", noise(300, 1)}, {"b.txt", noise(400, 2)}, {"c.bin", noise(200, 3)}};
const std::vector<Member> kSource = {{"x.txt", noise(300, 4)}, {"y.txt", noise(200, 5)}};

struct Operation {
    const char* name;
    std::function<int(SeamArchiver& destination, SeamArchiver& source)> run;
};

const Operation kOperations[] = {
    {"delete",
     [](SeamArchiver& d, SeamArchiver&) {
         d.SetFSpecArgs({"b.txt"});
         return d.Delete();
     }},
    {"rename",
     [](SeamArchiver& d, SeamArchiver&) {
         return d.Rename({{"a.txt", "z.txt", {}, 0}}, 0, TZARenameOpts::zroAll);
     }},
    {"change details",
     [](SeamArchiver& d, SeamArchiver&) {
         d.SetFSpecArgs({"*"});
         const int result = d.ChangeFileDetails(
             [](TZADirRec& entry, void*) { return entry.SetFileComment(QStringLiteral("c")); },
             nullptr);
         return result != 0 ? result : d.ErrCode();
     }},
    {"comment",
     [](SeamArchiver& d, SeamArchiver&) {
         d.SetZipComment(QStringLiteral("a new comment"));
         return d.ErrCode();
     }},
    {"merge",
     [](SeamArchiver& d, SeamArchiver& s) {
         s.SetFSpecArgs({"*"});
         return d.AddZippedFiles(&s, TZAMergeOpts::zmoAlways);
     }},
    {"copy with delete",
     [](SeamArchiver& d, SeamArchiver& s) {
         s.SetFSpecArgs({"x.txt"});
         return s.CopyZippedFiles(&d, true, TZAMergeOpts::zmoAlways);
     }},
};

struct Case {
    Operation operation;
    TZADeleteOpts howToDelete;
};

// Names the case in the test's listing instead of its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.operation.name
         << (c.howToDelete == TZADeleteOpts::htdFinal ? " final" : " allowing undo");
}

// The archives are readable by the group only: a file put in place must keep that.
constexpr QFile::Permissions kMode =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;

class AtomicRewrite : public OperationTest, public ::testing::WithParamInterface<Case> {
protected:
    struct Outcome {
        int code = 0;
        QByteArray destination;
        QByteArray source;
    };

    // Runs the operation on fresh archives with `files` in place while it runs.
    Outcome attempt(FileSystem* files) {
        for (const QString& stray : folder())
            QFile::remove(path(stray));
        SeamArchiver destination;
        SeamArchiver source;
        openArchive(destination, QStringLiteral("d.zip"), storedArchive(kDestination, {}, "kept"));
        openArchive(source, QStringLiteral("s.zip"), storedArchive(kSource));
        for (const char* name : {"d.zip", "s.zip"})
            QFile::setPermissions(path(QString::fromLatin1(name)), kMode);
        destination.SetHowToDelete(GetParam().howToDelete);
        source.SetHowToDelete(GetParam().howToDelete);
        Outcome outcome;
        if (files) {
            platform::ScopedSeam<FileSystem> seam(*files);
            outcome.code = GetParam().operation.run(destination, source);
        } else {
            outcome.code = GetParam().operation.run(destination, source);
        }
        outcome.destination = readAll(path("d.zip"));
        outcome.source = readAll(path("s.zip"));
        // Whatever happened, both components show what their files hold.
        if (outcome.code != 0 || showSuccesses) {
            expectShown(destination, QStringLiteral("d.zip"), outcome.code);
            expectShown(source, QStringLiteral("s.zip"), outcome.code);
        }
        return outcome;
    }

    // A directory that could not be read again shows nothing, and the run said it failed.
    void expectShown(const SeamArchiver& zip, const QString& name, int code) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(QFile::permissions(path(name)) & 0x0777, kMode & 0x0777);
        SeamArchiver fresh;
        fresh.SetZipFileName(path(name));
        if (zip.Count() == 0 && fresh.Count() != 0) {
            EXPECT_NE(code, 0);
            return;
        }
        EXPECT_EQ(zip.names(), fresh.names());
        EXPECT_EQ(zip.ZipComment(), fresh.ZipComment());
        for (int index = 0; index < std::min(zip.Count(), fresh.Count()); ++index)
            EXPECT_EQ(zip.DirEntry(index)->FileComment(), fresh.DirEntry(index)->FileComment());
    }

    // Each archive is either the old one, with an error reported, or the whole new one: a
    // failure once the new one is in place (reading it again) is reported too.
    void check(const Outcome& got, const Outcome& good) {
        const QByteArray oldDestination = storedArchive(kDestination, {}, "kept");
        const QByteArray oldSource = storedArchive(kSource);
        if (got.code != 0) {
            EXPECT_TRUE(got.destination == oldDestination || got.destination == good.destination);
            EXPECT_TRUE(got.source == oldSource || got.source == good.source);
        } else {
            EXPECT_EQ(got.destination, good.destination);
            EXPECT_EQ(got.source, good.source);
        }
        if (got.destination == oldDestination && got.source == oldSource) {
            EXPECT_NE(got.code, 0);
        }
        // Only a removal that failed may leave the file it was to remove.
        QStringList left = folder();
        if (removalFailed)
            left.removeIf([](const QString& name) { return name.startsWith(QLatin1Char('.')); });
        EXPECT_EQ(left, QStringList({"d.zip", "s.zip"}));
    }

    bool removalFailed = false;
    // Every success of a long series ends alike: one check of what it shows is enough.
    bool showSuccesses = true;
};

TEST_P(AtomicRewrite, EveryFailingCallLeavesAWholeArchive) {
    FaultInjectingFileSystem counting;
    const Outcome good = attempt(&counting);
    ASSERT_EQ(good.code, 0);
    FaultInjectingFileSystem::forEachFailingCall(
        counting,
        [&](FaultInjectingFileSystem& failing, Call call, int) {
            removalFailed = call == Call::Remove;
            check(attempt(&failing), good);
        },
        FaultInjectingFileSystem::kEveryCall, EACCES);
}

// A disk fills only while the new archive is written, before the old one is set aside: how it
// is set aside makes no difference there.
using AtomicRewriteOnAFullDisk = AtomicRewrite;

TEST_P(AtomicRewriteOnAFullDisk, AtAnyByteLeavesTheOldArchive) {
    const Outcome good = attempt(nullptr);
    ASSERT_EQ(good.code, 0);
    showSuccesses = false;
    const qint64 output = std::max(good.destination.size(), good.source.size());
    for (qint64 budget = 0; budget <= output; ++budget) {
        SCOPED_TRACE(testing::Message() << "budget " << budget);
        FaultInjectingFileSystem full;
        full.limitBytes(budget);
        check(attempt(&full), good);
        if (HasFailure())
            return;
    }
}

std::vector<Case> cases(std::initializer_list<TZADeleteOpts> ways) {
    std::vector<Case> all;
    for (const TZADeleteOpts how : ways) {
        for (const Operation& operation : kOperations)
            all.push_back({operation, how});
    }
    return all;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    QString name = QString::fromLatin1(info.param.operation.name);
    name.remove(QLatin1Char(' '));
    if (info.param.howToDelete == TZADeleteOpts::htdFinal)
        name += QStringLiteral("Final");
    return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Operations, AtomicRewrite,
    ::testing::ValuesIn(cases({TZADeleteOpts::htdAllowUndo, TZADeleteOpts::htdFinal})), caseName);
INSTANTIATE_TEST_SUITE_P(Operations, AtomicRewriteOnAFullDisk,
                         ::testing::ValuesIn(cases({TZADeleteOpts::htdAllowUndo})), caseName);

}  // namespace
