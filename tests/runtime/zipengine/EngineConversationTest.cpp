// The conversation with the caller: passwords, special answers, aborts, nested runs and the
// command blocks the engine refuses, and its trace lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/runtime/zipengine/EngineTestSupport.h"
#include "tests/runtime/zipengine/TestArchive.h"

namespace {

using namespace testing_support::zipengine;

// Inheriting the archive folder puts harnessOn within direct reach of each test body. gtest builds
// a new fixture object for every test, so tests share no state through it.
class EngineConversationTest : public ::testing::Test, protected ArchiveFolder {};

// Value 1 with hasText set makes the harness place the text in the record before it returns. The
// trailing zero and false mean that argument1 is left as the engine sent it.
ScriptedReply password(const char16_t* text) {
    return {1, text, true, 0, false};
}

// One row of the password table. `requests` is the allowance given in the command block and
// `replies` becomes the script, whose last reply repeats once the list runs out. `skipCodes` lists
// the codes of the skipped entries in archive order.
struct PasswordCase {
    const char* label;
    std::int32_t requests;
    std::vector<ScriptedReply> replies;
    std::int32_t expectedCount;
    std::size_t expectedAsks;
    std::vector<std::int32_t> skipCodes;
};

// Both entries share one password, so the number of asks shows how long an answer lasts. With
// "wrong then right", entry a uses up both replies and b opens with the password already found,
// hence 2 asks for 2 entries. Reply 2 gives up one entry and is asked again for the next, while
// reply 3 gives up both after a single ask.
TEST_F(EngineConversationTest, PasswordRepliesDecideEachEncryptedEntry) {
    const PasswordCase rows[] = {
        {"new password", 1, {password(u"right")}, 2, 1, {}},
        {"wrong then right", 2, {password(u"wrong"), password(u"right")}, 2, 2, {}},
        {"skip this entry",
         2,
         {reply(2)},
         0,
         2,
         {zabi::kPasswordCancelled, zabi::kPasswordCancelled}},
        {"skip all encrypted",
         1,
         {reply(3)},
         0,
         1,
         {zabi::kPasswordCancelled, zabi::kPasswordCancelled}},
        {"no request allowed", 0, {}, 0, 0, {zabi::kPasswordFailed, zabi::kPasswordFailed}},
    };
    for (const PasswordCase& row : rows) {
        SCOPED_TRACE(row.label);
        EngineHarness h = harnessOn(buildArchive({entry("a", textLike(500), 8, "right"),
                                                  entry("b", textLike(700), 8, "right")}),
                                    "*");
        h.options = zabi::kOptionAlways | zabi::kOptionTest;
        // Each row starts from a password that does not fit, so the engine has to turn to the
        // scripted replies or, with an allowance of 0, give up without asking.
        h.password = u"bad";
        h.passwordRequests = row.requests;
        h.script[zabi::kPassword] = row.replies;
        EXPECT_EQ(h.run(), row.expectedCount);
        EXPECT_EQ(h.eventsOf(zabi::kPassword).size(), row.expectedAsks);
        std::vector<std::int32_t> codes;
        for (const StatusEvent& e : h.eventsOf(zabi::kSkipped)) {
            codes.push_back(e.argument1);
            // The skip reason arrives one higher than its constant, which is why 1 is added here.
            EXPECT_EQ(e.argument2, zabi::kSkipBadPassword + 1);
        }
        EXPECT_EQ(codes, row.skipCodes);
    }
}

// The harness creates an element in `streams` as soon as the engine opens an output stream. An
// empty map therefore shows that the abort took effect before any output was opened, not merely
// before bytes were written.
TEST_F(EngineConversationTest, AnAbortAnsweredToThePasswordRequestEndsTheRun) {
    EngineHarness h = harnessOn(buildArchive({entry("a", "data", 8, "right")}), "0:a");
    h.script[zabi::kPassword] = {reply(zabi::kReplyAbort)};
    EXPECT_EQ(h.run(), zabi::kResultAborted);
    EXPECT_TRUE(h.streams.empty());
}

// The check byte lets about one wrong password in 256 through, so 3000 guesses should give around
// 11 passes, and the loop stops at the third. Such a guess must still end as a skipped entry with
// a damaged-data code, since the decrypted bytes are wrong.
TEST_F(EngineConversationTest, AWrongPasswordPassingTheCheckByteFailsAsDamagedDataNeverAsSuccess) {
    const std::string data = textLike(3000);
    const std::string archive = buildArchive({entry("a", data, 8, "right")});
    int failures = 0;
    for (int i = 0; i < 3000 && failures < 3; ++i) {
        EngineHarness h = harnessOn(archive, "0:a");
        h.password = u16("guess" + std::to_string(i));
        // With no requests allowed, the guess is the sole password tried in this run, so the
        // outcome belongs to it alone.
        h.passwordRequests = 0;
        const std::int32_t result = h.run();
        const auto skipped = h.eventsOf(zabi::kSkipped);
        // An assertion that ends the test is needed here, because the lines below index the first
        // element.
        ASSERT_EQ(skipped.size(), 1u);
        // This guess was refused at the check byte, which is the common case and not the one under
        // test.
        if (skipped[0].argument1 == zabi::kPasswordFailed)
            continue;
        ++failures;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(skipped[0].argument1, zabi::kInvalidZip);
        EXPECT_NE(h.streams[0], data);
    }
    // Without this count the test would pass even if no guess had ever reached the damaged-data
    // path.
    EXPECT_EQ(failures, 3) << "no wrong password passed the check byte";
}

// Each special value is given as the answer to the entry-start progress call. Cancel and abort
// have results of their own, while the other two come back as negated error codes. The stream
// count must return to 0 in all four cases, so an early end still closes what was opened.
TEST_F(EngineConversationTest, SpecialAnswersEndTheRunWithTheirResults) {
    const std::pair<std::int32_t, std::int32_t> rows[] = {
        {zabi::kReplyCancel, zabi::kResultCancelled},
        {zabi::kReplyAbort, zabi::kResultAborted},
        {zabi::kReplyException, -zabi::kCallbackException},
        {zabi::kReplyBadRecord, -zabi::kInternalLogic},
    };
    for (const auto& [value, result] : rows) {
        EngineHarness h = harnessOn(buildArchive({entry("a", textLike(300))}), "0:a");
        h.script[zabi::kProgressEntryStart] = {reply(value)};
        EXPECT_EQ(h.run(), result) << value;
        EXPECT_EQ(h.openStreams, 0);
    }
}

TEST_F(EngineConversationTest, AnAbortOfTheRunsHandleStopsItAfterTheNextChunk) {
    EngineHarness h = harnessOn(buildArchive({entry("a", textLike(400000))}), "0:a");
    // The callback returns false and no script is set, so the status call itself gets the default
    // reply 0. What stops the run is therefore ZE_Abort on the handle, not the callback's answer.
    h.onStatus = [&h](const StatusEvent& e, ScriptedReply&) {
        if (e.action == zabi::kProgressChunk) {
            EXPECT_EQ(ZE_Abort(h.handle), 0);
        }
        return false;
    };
    EXPECT_EQ(h.run(), zabi::kResultAborted);
    EXPECT_EQ(h.eventsOf(zabi::kProgressChunk).size(), 1u);
    EXPECT_EQ(h.openStreams, 0);
    // The harness keeps the old handle number after the run, which makes it possible to show that
    // the engine no longer accepts it.
    EXPECT_NE(ZE_Abort(h.handle), 0) << "the handle ended with its run";
}

// The nested harness passes itself as the caller of its own block, so its events and streams stay
// apart from the outer ones even though both runs write to stream number 0.
TEST_F(EngineConversationTest, ARunStartedInsideACallbackCompletesAndLeavesTheOuterRunGoing) {
    const std::string inner = put(buildArchive({entry("in", "inner bytes")}), "inner.zip");
    EngineHarness h = harnessOn(buildArchive({entry("out", "outer bytes")}), "0:out");
    // The value -100 means that no nested run has happened yet. Testing for it in the callback
    // keeps a further entry-start event from starting a second one.
    std::int32_t innerResult = -100;
    std::string innerBytes;
    h.onStatus = [&](const StatusEvent& e, ScriptedReply&) {
        if (e.action == zabi::kProgressEntryStart && innerResult == -100) {
            EngineHarness nested;
            nested.archive = u16(inner);
            nested.includes = {u"0:in"};
            innerResult = nested.run();
            innerBytes = nested.streams[0];
        }
        return false;
    };
    EXPECT_EQ(h.run(), 1);
    EXPECT_EQ(innerResult, 1);
    EXPECT_EQ(innerBytes, "inner bytes");
    EXPECT_EQ(h.streams[0], "outer bytes");
}

// Each pair holds the argument number and the list index. Arguments 5 and 6 are lists that the
// engine walks until the harness answers 0: with one element in each, index 0 is answered and
// index 1 ends the list, so each appears twice. The others are asked once.
TEST_F(EngineConversationTest, TheRunAsksItsArgumentsInOrderAfterAnnouncingItsHandle) {
    EngineHarness h = harnessOn(buildArchive({entry("a", "x")}), "0:a");
    h.excludes = {u"b"};
    h.run();
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    for (const StatusEvent& e : h.events) {
        if (e.action == zabi::kArgument)
            asked.emplace_back(e.argument1, e.argument3);
    }
    EXPECT_EQ(h.events.at(0).action, zabi::kHandle);
    EXPECT_NE(h.events.at(0).argument1, 0);
    EXPECT_EQ(asked, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                         {0, 0}, {1, 0}, {5, 0}, {5, 1}, {6, 0}, {6, 1}, {3, 0}, {8, 0}}));
}

// Each row spoils a fresh, otherwise valid block, so a refusal can be traced to that row's change.
// Version 191 is one above the 190 that ZE_Version reports. The last row adds a stream operation
// to the options of the row before and must be refused too.
TEST_F(EngineConversationTest, WronglyMadeCommandBlocksAreRefused) {
    EngineHarness h = harnessOn(buildArchive({entry("a", "x")}), "0:a");
    zabi::StreamOperationRecord operation{};
    const std::function<void(zabi::CommandBlock&)> rows[] = {
        [](zabi::CommandBlock& b) { b.status = nullptr; },
        [](zabi::CommandBlock& b) { b.stream = nullptr; },
        [](zabi::CommandBlock& b) { b.check = 0x03070506; },
        [](zabi::CommandBlock& b) { b.version = 191; },
        [](zabi::CommandBlock& b) { b.options = zabi::kOptionAlways; },
        [&](zabi::CommandBlock& b) {
            b.options = zabi::kOptionAlways;
            b.streamOperation = &operation;
        },
    };
    for (const auto& change : rows) {
        zabi::CommandBlock block = h.block();
        change(block);
        EXPECT_EQ(ZE_Exec(&block), zabi::kResultRefused);
    }
    EXPECT_EQ(ZE_Exec(nullptr), zabi::kResultRefused);
    // Refusal comes before the first callback: not even the handle has been announced.
    EXPECT_TRUE(h.events.empty());
}

}  // namespace

// Tracing tells what the run does, entry by entry, and never repeats a password it was given.
TEST_F(EngineConversationTest, TraceLinesFollowTheRunAndNeverHoldThePassword) {
    // Of the three verbosity values, -1 alone is expected to produce trace lines; 0 and 1 must
    // give no messages at all.
    for (const std::int32_t verbosity : {-1, 0, 1}) {
        SCOPED_TRACE(verbosity);
        EngineHarness h = harnessOn(buildArchive({entry("a.txt", textLike(300), 8, "S3cr3t!pw"),
                                                  entry("b.txt", textLike(200))}),
                                    "*");
        h.options = zabi::kOptionAlways | zabi::kOptionTest;
        h.verbosity = verbosity;
        // The first password is wrong on purpose: it brings out the "does not fit" trace line and
        // the request that the script answers. Both passwords are then searched for in each
        // message.
        h.password = u"first-Try";
        h.passwordRequests = 2;
        h.script[zabi::kPassword] = {password(u"S3cr3t!pw")};
        EXPECT_EQ(h.run(), 2);
        std::vector<std::u16string> lines;
        for (const StatusEvent& e : h.eventsOf(zabi::kMessage)) {
            EXPECT_EQ(e.argument1, 0);
            EXPECT_EQ(e.text.find(u"S3cr3t!pw"), std::u16string::npos);
            EXPECT_EQ(e.text.find(u"first-Try"), std::u16string::npos);
            lines.push_back(e.text);
        }
        if (verbosity >= 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Looks for a part in any trace line, so the checks below do not depend on the order or
        // full wording of the lines.
        const auto traced = [&lines](const std::u16string& part) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::u16string& line) {
                return line.starts_with(u"Trace: ") && line.find(part) != std::u16string::npos;
            });
        };
        EXPECT_TRUE(traced(u"2 entries"));
        EXPECT_TRUE(traced(u"a.txt: method 8"));
        EXPECT_TRUE(traced(u"encrypted"));
        EXPECT_TRUE(traced(u"a.txt: the password does not fit"));
        EXPECT_TRUE(traced(u"b.txt: method 8"));
        EXPECT_TRUE(traced(u"2 of 2 tested"));
    }
}
