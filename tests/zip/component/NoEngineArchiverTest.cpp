// The component without an engine: what needs the engine answers as a component whose engine
// library cannot be loaded, and the operation object stays behind the frame.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/component/NoEngineArchiver.h"
#include "zip/component/TZADLLLoader.h"

namespace {

using namespace zip;
using testing_support::ScriptedZipDialogs;
using testing_support::WorkerArchiver;
using testing_support::zipbytes::storedArchive;
using testing_support::zipbytes::writeFile;

// Being a template is what makes this work: an inaccessible worker() fails while the template
// argument is substituted, so the requires-expression turns false and compilation goes on. Written
// against a concrete type, the same line would be a hard error.
template <class Archiver>
constexpr bool kReachesTheWorker = requires(Archiver& zip) {
    zip.worker();
};
static_assert(!kReachesTheWorker<NoEngineArchiver>,
              "the operation object is reached past the frame only by descendants");
static_assert(kReachesTheWorker<WorkerArchiver>);

TEST(NoEngineArchiver, ExtractingToAStreamReportsTheMissingEngine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    // A valid stored archive that contains the requested entry, so opening ends with code 0 and
    // the error checked further down can only come from the extraction.
    ASSERT_TRUE(writeFile(path, storedArchive({{"a.txt", "alpha"}})));
    ScriptedZipDialogs dialogs;
    WorkerArchiver zip;
    zip.SetZipFileName(path);
    ASSERT_EQ(zip.ErrCode(), 0);

    EXPECT_EQ(zip.ExtractFileToStream(QStringLiteral("a.txt")), nullptr);

    EXPECT_EQ(zip.ErrCode(), kZipIdFailedToLoad);
    EXPECT_EQ(zip.ErrMessage(), QStringLiteral("Failed to load ") + DefaultEnginePath());
    // One entry means the failure is heard once. No dialog answer was queued, since this error is
    // reported without asking the user.
    EXPECT_EQ(zip.codes, QList<int>({kZipIdFailedToLoad}));
    EXPECT_TRUE(dialogs.shown().empty());
}

}  // namespace
