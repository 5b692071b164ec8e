// Every file call of an add failing in turn, and the disk filling up after every byte count:
// the archive is never harmed, no temporary file stays, and a failed run says so once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include <sys/stat.h>

#include "tests/runtime/zipengine/AddTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/runtime/zipengine/add/FaultyEngineFiles.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace {

using namespace testing_support::zipengine;

// Pairs a run with its check: addTo rebuilds the starting state and adds, expectWholeOrUntouched
// then judges the folder. The tests make the check after the scope of the faulty files has ended,
// so its own reads are not among the calls meant to fail.
class EngineAddFaultTest : public ::testing::Test, protected ArchiveFolder {
protected:
    void SetUp() override {
        ::mkdir(path("in").c_str(), 0755);
        writeFile(path("in/f.txt"), textLike(2500));
    }

    // One add of a disk file and a stream, to `before` (empty: no archive yet), the old
    // archive going to the trash with `undo`.
    std::int32_t addTo(const std::string& before, EngineHarness& h, bool undo = false) {
        // The tests call this in a loop, so what the last run left is removed first and the
        // archive starts from the same bytes again.
        const std::string archive = path("a.zip");
        std::remove(archive.c_str());
        if (!before.empty())
            writeFile(archive, before);
        h = adding(archive);
        h.rootFolder = u16(path("in"));
        h.inputs[0] = MemoryStream{textLike(700), 0, 0x50210000, 0, false};
        h.includes = {u"f.txt", u"0:s.txt"};
        if (undo)
            h.options |= zabi::kOptionAllowUndo;
        return h.run();
    }

    // A positive result is the number of entries added, zero means nothing was added, and a
    // negative one is the failure code with its sign turned.
    void expectWholeOrUntouched(const std::string& before, std::int32_t result,
                                const EngineHarness& h) {
        const std::string archive = path("a.zip");
        EXPECT_EQ(temporaryFilesIn(path("")), 0);
        const std::vector<StatusEvent> messages = h.eventsOf(zabi::kMessage);
        if (result > 0) {
            // An input that could not be read is skipped; the rest is added whole.
            EXPECT_TRUE(messages.empty());
            const std::vector<std::u16string> names = namesIn(archive);
            const std::vector<StatusEvent> skipped = h.eventsOf(zabi::kSkipped);
            // Two inputs plus the old entry, if there was one, less those reported as skipped: an
            // existing archive with one skipped input must hold two names.
            EXPECT_EQ(names.size(), (before.empty() ? 2u : 3u) - skipped.size());
            for (const auto& [name, bytes] :
                 {std::pair{u"f.txt", textLike(2500)}, std::pair{u"s.txt", textLike(700)},
                  std::pair{u"old", std::string("old bytes")}}) {
                // A name that was skipped is passed over here; the count above already ensures
                // that no more are absent than were reported.
                if (std::find(names.begin(), names.end(), name) != names.end()) {
                    EXPECT_EQ(entryBytes(archive, name), bytes);
                }
            }
            return;
        }
        if (before.empty()) {
            EXPECT_FALSE(std::filesystem::exists(archive));
        } else {
            // Compared as a whole file, so the stub in front and the archive comment must survive
            // as well.
            EXPECT_EQ(readFile(archive), before);
        }
        if (result < 0) {
            ASSERT_EQ(messages.size(), 1u);
            // The message carries the positive code with the run failure mark set in it, which
            // tells it apart from a plain code.
            EXPECT_EQ(messages[0].argument1, -result | zabi::kRunFailureMark);
        }
    }
};

TEST_F(EngineAddFaultTest, EachFileCallFailingInTurnLeavesTheArchiveWholeOrUntouched) {
    const std::string old = buildArchive({entry("old", "old bytes")}, {"stub", "c"});
    const std::string trash = path("trash");
    // Sends the trash into the test's own folder, so the undo runs leave the user's real trash
    // alone.
    const testing_support::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", trash);
    for (const auto& [before, undo] :
         {std::pair{std::string(), false}, std::pair{old, false}, std::pair{old, true}}) {
        SCOPED_TRACE(testing::Message() << (before.empty() ? "new archive" : "existing archive")
                                        << (undo ? " to the trash" : ""));
        int calls = 0;
        {
            // A first run without a fault counts the file calls, and those numbers are then failed
            // one by one. The count is taken anew for each starting state, since replacing or
            // trashing an old archive can need other calls.
            const FaultyEngineFiles counting;
            EngineHarness h;
            ASSERT_EQ(addTo(before, h, undo), 2);
            calls = counting.calls;
        }
        // Guards the loop below: with a count near zero it would pass having tried next to
        // nothing.
        ASSERT_GT(calls, 10);
        int failed = 0;
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE(n);
            EngineHarness h;
            std::int32_t result = 0;
            {
                FaultyEngineFiles files;
                files.failCall = n;
                result = addTo(before, h, undo);
            }
            failed += result < 0 ? 1 : 0;
            expectWholeOrUntouched(before, result, h);
        }
        // Not every failed call has to fail the run, as an unreadable input is merely skipped.
        // With 21 calls at least 11 runs must fail.
        EXPECT_GT(failed, calls / 2);
    }
}

TEST_F(EngineAddFaultTest, RunningOutOfSpaceAfterAnyByteLeavesTheArchiveUntouched) {
    for (const std::string& before :
         {std::string(), buildArchive({entry("old", "old bytes")}, {"stub", "c"})}) {
        SCOPED_TRACE(before.empty() ? "new archive" : "existing archive");
        EngineHarness first;
        ASSERT_EQ(addTo(before, first), 2);
        const std::uint64_t size = readFile(path("a.zip")).size();
        // Budgets run from 0 to one byte less than the finished archive, so no run has room for
        // the whole of it and a write error is the one result accepted.
        for (std::uint64_t budget = 0; budget < size; ++budget) {
            SCOPED_TRACE(budget);
            EngineHarness h;
            std::int32_t result = 0;
            {
                FaultyEngineFiles files;
                files.byteBudget = budget;
                result = addTo(before, h);
            }
            EXPECT_EQ(result, -zabi::kWriteError);
            expectWholeOrUntouched(before, result, h);
        }
    }
}

}  // namespace
