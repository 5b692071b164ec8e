// Every change of an archive either fails with the old archive byte for byte where it was, or
// puts the whole new archive in its place: a failing call at any point, a disk full at any byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>

#include "platform/Seam.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/zip/operations/OperationFixture.h"
#include "zip/FileSystem.h"
#include "zip/Worker.h"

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

// Names the operation in the test's listing instead of its bytes.
void PrintTo(const Operation& operation, std::ostream* out) {
    *out << operation.name;
}

class AtomicRewrite : public OperationTest, public ::testing::WithParamInterface<Operation> {
protected:
    struct Outcome {
        int code = 0;
        QByteArray destination;
        QByteArray source;
    };

    // Runs the operation on fresh archives with `files` in place while it runs.
    Outcome attempt(const Operation& operation, FileSystem* files, bool reload = true) {
        for (const QString& stray : folder())
            QFile::remove(path(stray));
        SeamArchiver destination;
        SeamArchiver source;
        openArchive(destination, QStringLiteral("d.zip"), storedArchive(kDestination, {}, "kept"));
        openArchive(source, QStringLiteral("s.zip"), storedArchive(kSource));
        Outcome outcome;
        if (files) {
            platform::ScopedSeam<FileSystem> seam(*files);
            outcome.code = operation.run(destination, source);
        } else {
            outcome.code = operation.run(destination, source);
        }
        outcome.destination = readAll(path("d.zip"));
        outcome.source = readAll(path("s.zip"));
        // Whatever happened, the directory read afterwards is that of the file.
        if (reload) {
            destination.List();
            EXPECT_EQ(destination.names(), namesOn(QStringLiteral("d.zip")));
        }
        return outcome;
    }

    // Each archive is either the old one, with an error reported, or the whole new one.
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
        // A change that failed before its rename leaves both archives as they were.
        if (got.destination == oldDestination && got.source == oldSource) {
            EXPECT_NE(got.code, 0);
        }
        EXPECT_EQ(folder(), QStringList({"d.zip", "s.zip"}));
    }
};

TEST_P(AtomicRewrite, EveryFailingCallLeavesAWholeArchive) {
    const Operation& operation = GetParam();
    FaultInjectingFileSystem counting;
    const Outcome good = attempt(operation, &counting);
    ASSERT_EQ(good.code, 0);
    FaultInjectingFileSystem::forEachFailingCall(
        counting,
        [&](FaultInjectingFileSystem& failing, Call, int) {
            check(attempt(operation, &failing), good);
        },
        FaultInjectingFileSystem::kEveryCall, EACCES);
}

TEST_P(AtomicRewrite, ADiskFullAtAnyByteLeavesTheOldArchive) {
    const Operation& operation = GetParam();
    const Outcome good = attempt(operation, nullptr);
    ASSERT_EQ(good.code, 0);
    const qint64 output = std::max(good.destination.size(), good.source.size());
    for (qint64 budget = 0; budget <= output; ++budget) {
        SCOPED_TRACE(testing::Message() << "budget " << budget);
        FaultInjectingFileSystem full;
        full.limitBytes(budget);
        check(attempt(operation, &full, false), good);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, AtomicRewrite, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QLatin1Char(' '));
                             return name.toStdString();
                         });

}  // namespace
