// Extraction runs as the engine sees them: how often it may ask for a password, and the line
// that names the entry a stream extraction wants.
#include <algorithm>

#include "tests/zip/engine/RecordingEngineTest.h"
#include "zip/text/ZipMessages.h"

namespace {

using testing_support::RecordingEngineTest;

class ExtractRunTest : public RecordingEngineTest {
protected:
    long unattendedWarnings() const {
        const std::pair<int, QString> warning{0, zip::LoadZipStr(10502)};
        return std::count(messages_.begin(), messages_.end(), warning);
    }
};

// Unattended with nothing to answer a password request, the engine is told not to ask, and the
// component says so; each later run gets the component's count again.
TEST_F(ExtractRunTest, UnattendedWithoutAPasswordSendsNoRequestsAndSaysSo) {
    zip_.SetZipFileName(archive(QStringLiteral("a.zip"), {"a.txt"}));
    zip_.SetPasswordReqCount(3);
    const struct {
        const char* name;
        bool unattended;
        const char* password;
        bool handler;
        std::int32_t requests;
        long warnings;
    } rows[] = {
        {"nothing to answer", true, "", false, 0, 1},
        {"a password", true, "pw", false, 3, 0},
        {"a handler", true, "", true, 3, 0},
        {"attended", false, "", false, 3, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        messages_.clear();
        zip_.SetUnattended(row.unattended);
        zip_.SetPassword(QString::fromLatin1(row.password));
        zip_.events.OnPasswordError = nullptr;
        if (row.handler)
            zip_.events.OnPasswordError = [](zip::TCustomZipArchiver*, bool, QString&,
                                             const QString&, unsigned&, zip::TMsgDlgBtn&) {};
        EXPECT_NE(zip_.ExtractFileToStream(QStringLiteral("a.txt")), nullptr);
        EXPECT_EQ(script_->block.passwordRequests, row.requests);
        EXPECT_EQ(unattendedWarnings(), row.warnings);
        EXPECT_EQ(zip_.PasswordReqCount(), 3);
        EXPECT_EQ(zip_.ErrCode(), 0);
    }
}

// The name is taken without its edge blanks, U+0020 only, unless an entry bears it exactly; with
// none, the first line of FSpecArgs serves.
TEST_F(ExtractRunTest, TheStreamRoadAsksForTheNameAsItsRulesMakeIt) {
    zip_.SetZipFileName(archive(QStringLiteral("a.zip"), {"a.txt", "abc ", " abc"}));
    const struct {
        const char* name;
        QString given;
        QStringList specs;
        QString line;  // what the engine is asked for; empty: refused
        int code;
    } rows[] = {
        {"trimmed", QStringLiteral("  a.txt  "), {}, QStringLiteral("0:a.txt"), 0},
        {"first spec line", QString(), {"  a.txt ", "b"}, QStringLiteral("0:a.txt"), 0},
        {"blanks, then the first spec line",
         QStringLiteral("   "),
         {"a.txt"},
         QStringLiteral("0:a.txt"),
         0},
        {"no name at all", QString(), {}, QString(), 10301},
        {"blank spec line", QStringLiteral(" "), {"  ", "a.txt"}, QString(), 10301},
        {"star", QStringLiteral("*.txt"), {}, QString(), 10307},
        {"question mark in the spec line", QString(), {" a?.txt"}, QString(), 10307},
        {"no-break spaces kept",
         RecordingEngineTest::text(u"\u00A0a.txt\u00A0"),
         {},
         RecordingEngineTest::text(u"0:\u00A0a.txt\u00A0"),
         0},
        {"blanks outside a no-break space",
         RecordingEngineTest::text(u"  \u00A0a.txt "),
         {},
         RecordingEngineTest::text(u"0:\u00A0a.txt"),
         0},
        {"a listed name ending in a blank",
         QStringLiteral("abc "),
         {},
         QStringLiteral("0:abc "),
         0},
        {"a listed name starting with a blank",
         QStringLiteral(" abc"),
         {},
         QStringLiteral("0: abc"),
         0},
        {"blanks around no listed name", QStringLiteral("  abc  "), {}, QStringLiteral("0:abc"), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int runs = script_->runs;
        zip_.SetFSpecArgs(row.specs);
        QBuffer* stream = zip_.ExtractFileToStream(row.given);
        EXPECT_EQ(zip_.ErrCode(), row.code);
        if (row.line.isEmpty()) {
            EXPECT_EQ(stream, nullptr);
            EXPECT_EQ(script_->runs, runs);
            continue;
        }
        EXPECT_NE(stream, nullptr);
        EXPECT_EQ(script_->runs, runs + 1);
        EXPECT_EQ(text(script_->include), row.line);
        EXPECT_EQ(zip_.FSpecArgs(), QStringList{row.line});
    }
}

}  // namespace
