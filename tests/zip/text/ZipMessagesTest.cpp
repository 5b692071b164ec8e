/*
 * Checks the path from a message number to the text a user sees: the built-in table, the override
 * hook, the filling of placeholders, and the exception that carries the result. LoadZipStr gives
 * some text for every id tried here, while BuiltInZipStr returns an empty string for an id outside
 * the table. The hook is a global, so the test that sets it must clear it again.
 */
#include "zip/text/ZipMessages.h"

#include <gtest/gtest.h>

#include "zip/component/EZipArchiver.h"
#include "zip/text/ZipFormat.h"

namespace {

using namespace zip;

TEST(ZipMessages, TextsByIdNeverEmpty) {
    struct Row {
        int id;
        QString text;
    };
    // Adding 65536 changes nothing, since only the low 16 bits select the text. 10097 lies inside
    // the table's range but in a gap, so it gets the substitute text like 5 and -5.
    const Row rows[] = {
        {10124, "critical DLL Error %d"},
        {10124 + 65536, "critical DLL Error %d"},
        {10096, "US: default"},
        {10125, " Unknown error %d"},
        {10106, "Exception in Event handler "},
        {11310, "Cannot change details of Excrypted file"},
        {11602, "Trace : GetNewDisk Opening: %s"},
        {11024,
         "UnKnown error in function ReadSpan(), WriteSpan(), ChangeFileDetails() or "
         "CopyZippedFiles()\n"},
        {11683, "Duplicate internal name"},
        {5, "Resource missing for 5"},
        {12345, "Resource missing for 12345"},
        {-5, "Resource missing for -5"},
        {10097, "Resource missing for 10097"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LoadZipStr(row.id), row.text) << row.id;
}

TEST(ZipMessages, TheTableHoldsExactlyItsIds) {
    int count = 0;
    // The bounds start at the opposite ends, so the first id found sets both.
    int lowest = 65536;
    int highest = 0;
    for (int id = 0; id < 65536; ++id) {
        if (BuiltInZipStr(id).isEmpty())
            continue;
        ++count;
        lowest = std::min(lowest, id);
        highest = std::max(highest, id);
    }
    // Adding or removing a message means changing this count, and the bounds too if it lies at an
    // end.
    EXPECT_EQ(count, 194);
    EXPECT_EQ(lowest, 10096);
    EXPECT_EQ(highest, 11683);
}

TEST(ZipMessages, TheOverrideHookWinsWithATextOfItsOwn) {
    // Leaving the text empty hands the id back to the built-in table, as 10124 shows. The hook is
    // also asked about ids the table lacks, such as 5.
    ZipStrOverride = [](int id, QString& text) {
        if (id == 10128)
            text = QStringLiteral("Stopped");
        else if (id == 5)
            text = QStringLiteral("five");
        else
            text.clear();
    };
    EXPECT_EQ(LoadZipStr(10128), QStringLiteral("Stopped"));
    EXPECT_EQ(LoadZipStr(5), QStringLiteral("five"));
    EXPECT_EQ(LoadZipStr(10124), QStringLiteral("critical DLL Error %d"));
    ZipStrOverride = nullptr;
    EXPECT_EQ(LoadZipStr(10128), QStringLiteral("User Abort"));
}

TEST(ZipFormat, PlaceholdersTakeTypedArgumentsInTurn) {
    struct Row {
        QString pattern;
        std::vector<ZipArg> args;
        QString text;
    };
    // The precision pads with zeros and the width with spaces, the sign included: -5 in "%6.3d" is
    // "-005" with two spaces before it. A placeholder stays as written if its argument is missing
    // or of the wrong type, or if its form is unsupported, like "%x" or "%4d". Surplus arguments
    // are ignored.
    const Row rows[] = {
        {LoadZipStr(10110), {12, 9}, "Index (12) outside range 0..9"},
        {LoadZipStr(11034), {3, 10}, "Please insert disk volume 3 of 10"},
        {"[%.1d]", {-7}, "[-7]"},
        {"[%.3d]", {7}, "[007]"},
        {"[%4.4d]", {84}, "[0084]"},
        {"[%6.3d]", {-5}, "[  -005]"},
        {"%s in %s", {QStringLiteral("a"), QStringLiteral("b")}, "a in b"},
        {"100%% %s", {QStringLiteral("done")}, "100% done"},
        {"%d and %d", {1}, "1 and %d"},
        {"%s", {42}, "%s"},
        {"%d", {QStringLiteral("x")}, "%d"},
        {"%s %d", {QStringLiteral("x"), 1, 2, 3}, "x 1"},
        {"%x %4d %", {1}, "%x %4d %"},
    };
    for (const Row& row : rows) {
        QString text;
        // A braced list has its length fixed in the source, so each argument count needs its own
        // call. A row must hold one, two or four arguments, because the default branch reads four.
        switch (row.args.size()) {
            case 1:
                text = ZipFormat(row.pattern, {row.args[0]});
                break;
            case 2:
                text = ZipFormat(row.pattern, {row.args[0], row.args[1]});
                break;
            default:
                text = ZipFormat(row.pattern, {row.args[0], row.args[1], row.args[2], row.args[3]});
        }
        EXPECT_EQ(text, row.text) << row.pattern.toStdString();
    }
}

TEST(EZipArchiver, IdsTextsAndDisplay) {
    // The sign is dropped from a known negative id, but -5 lies outside the range and keeps it.
    const EZipArchiver missing = EZipArchiver::fromId(-11001, true);
    EXPECT_EQ(missing.id(), 11001);
    EXPECT_EQ(missing.message(), QStringLiteral("Input file does not exist"));
    EXPECT_STREQ(missing.what(), "Input file does not exist");
    const EZipArchiver unknown = EZipArchiver::fromId(-5, false);
    EXPECT_EQ(unknown.id(), -5);
    EXPECT_EQ(unknown.message(), QStringLiteral("Resource missing for -5"));
    EXPECT_FALSE(unknown.display());
    const EZipArchiver range = EZipArchiver::formatted(10110, {12, 9});
    EXPECT_EQ(range.message(), QStringLiteral("Index (12) outside range 0..9"));
    EXPECT_TRUE(range.display());
    const EZipArchiver text = EZipArchiver::fromText(QStringLiteral("caf\u00E9"), false);
    // Free text has no number of its own and gets 11049.
    EXPECT_EQ(text.id(), 11049);
    // what() gives UTF-8, so the accented letter takes two bytes.
    EXPECT_STREQ(text.what(), "caf\xC3\xA9");
    // Only -11603 to -10096 turn positive; the values one step outside stay negative. The first
    // element names std::pair so that the list's element type can be deduced.
    for (const auto& [raised, kept] :
         {std::pair{-11603, 11603}, {-10096, 10096}, {-11604, -11604}, {-10095, -10095}, {7, 7}})
        EXPECT_EQ(normaliseZipId(raised), kept);

    try {
        throw EZipAbort();
    } catch (const EZipArchiver& abort) {
        EXPECT_EQ(abort.id(), 10128);
        EXPECT_EQ(abort.message(), QStringLiteral("User Abort"));
        EXPECT_FALSE(abort.display());
    }
}

}  // namespace
