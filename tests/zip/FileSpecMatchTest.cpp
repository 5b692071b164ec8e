/*
 * Checks how file specs with stars and question marks select names, in three ways. Tables fix
 * chosen results of FileNameMatch and CompareNames, the case folding is compared with Qt's, and
 * every short spec is run through both FileNameMatch and the slow reference matcher. A final pair
 * of long names would keep a matcher that retries every tail busy without end.
 */
#include "zip/engine/FileSpecMatch.h"

#include <gtest/gtest.h>

#include <QChar>
#include <QString>
#include <string>

#include "tests/zip/LiteralSpecMatch.h"

namespace {

using zip::engine::CompareNames;
using zip::engine::FileNameMatch;

TEST(FileSpecMatch, SpecsAgainstNames) {
    struct Row {
        std::u16string spec;
        std::u16string name;
        bool matches;
    };
    // The text after the last dot is matched on its own, so "*." takes only names without an
    // extension, and the dot in "dir.d\file" belongs to the folder. A spec without a dot must
    // cover the whole name unless it ends in a star: "*a*b" fails on "xaxxb.c", while "*a*b*"
    // matches it.
    const Row rows[] = {
        {u"*.*", u"dir\\sub/file.txt", true},
        {u"*.*", u"README", true},
        {u"*", u"dir/sub/file.txt", true},
        {u"*", u"README", true},
        {u"*.TXT", u"notes.txt", true},
        {u"*.TXT", u"dir/Notes.TxT", true},
        {u"*.TXT", u"notes.txtx", false},
        {u"*.TXT", u"notes", false},
        {u"one.txt|two.txt", u"TWO.TXT", true},
        {u"one.txt|two.txt", u"One.Txt", true},
        {u"  one.txt  |  two.txt  ", u"two.txt", true},
        {u"one.txt|two.txt", u"three.txt", false},
        {u"abc", u"abc", true},
        {u"abc", u"abc.txt", false},
        {u"abc*", u"abc", true},
        {u"abc*", u"abc.txt", true},
        {u"*.", u"abc", true},
        {u"*.", u"abc.txt", false},
        {u"?", u"a", true},
        {u"?", u"\\", false},
        {u"a?c", u"a/c", false},
        {u"?", u"aa", false},
        {u"*.d", u"dir.d\\file", false},
        {u"*.d", u"dir.d\\file.d", true},
        {u"dir.d\\*", u"dir.d/file", true},
        {u"", u"name", false},
        {u"name", u"", false},
        {u"", u"", false},
        {u"*a*b", u"xaxxb.c", false},
        {u"*a*b*", u"xaxxb.c", true},
        {u"a*.txt", u".txt", false},
        {u"*.txt", u".txt", true},
        {u"\u00E9t\u00E9.txt", u"\u00C9T\u00C9.TXT", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FileNameMatch(row.spec, row.name), row.matches)
            << QString::fromStdU16String(row.spec).toStdString() << " against "
            << QString::fromStdU16String(row.name).toStdString();
    }
}

TEST(FileSpecMatch, CompareNamesOrdersLikeAStringComparison) {
    struct Row {
        std::u16string a;
        std::u16string b;
        int result;
    };
    // The result is the difference of the first unequal characters after folding, or else of the
    // lengths: "abcde" against "abc" gives 5 - 3 = 2. A slash counts as a backslash, hence the
    // expected value for "a/b".
    const Row rows[] = {
        {u"Dir/File.TXT", u"dir\\file.txt", 0},
        {u"abc", u"abcd", -1},
        {u"abcde", u"abc", 2},
        {u"abc", u"abd", 'C' - 'D'},
        {u"a/b", u"a_b", '\\' - '_'},
        {u"", u"", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CompareNames(row.a, row.b), row.result);
}

TEST(FileSpecMatch, UpperCaseFoldEqualsQtOverItsRanges) {
    const std::pair<char16_t, char16_t> ranges[] = {
        {0x0000, 0x024F}, {0x0370, 0x03FF}, {0x0400, 0x052F}};
    for (const auto& [first, last] : ranges) {
        for (char16_t ch = first; ch <= last; ++ch)
            EXPECT_EQ(zip::engine::upperCase(ch), QChar::toUpper(ch)) << int{ch};
    }
    // These letters have capitals in Unicode but lie outside the ranges above, so they must come
    // back unchanged.
    for (const char16_t ch : {u'\u1E01', u'\uFF41', u'\u0561'})
        EXPECT_EQ(zip::engine::upperCase(ch), ch);
}

// Every spec and name of up to four characters from a small alphabet: the fast matcher agrees
// with the step-by-step one.
TEST(FileSpecMatch, AgreesWithTheLiteralMatcherOnShortInputs) {
    const std::u16string alphabet = u"a*?.\\| ";
    std::vector<std::u16string> texts{u""};
    // Each pass appends every character to the texts of the previous length. Seven characters give
    // 1 + 7 + 49 + 343 + 2,401 = 2,801 texts. The end is fixed before the loop because the vector
    // grows inside it.
    for (std::size_t start = 0; texts.back().size() < 4;) {
        const std::size_t end = texts.size();
        for (std::size_t i = start; i < end; ++i) {
            for (const char16_t ch : alphabet)
                texts.push_back(texts[i] + ch);
        }
        start = end;
    }
    const std::u16string names[] = {u"",       u"a",      u"aa",     u"a.a", u"a\\a", u".a", u"a.",
                                    u"a\\a.a", u"aa.a.a", u"a.a\\a", u"\\",  u" a ",  u"a|a"};
    int disagreements = 0;
    for (const std::u16string& spec : texts) {
        for (const std::u16string& name : names) {
            // The counter moves only on a mismatch. The first five are reported one by one and the
            // rest are just counted, which keeps the log short.
            if (FileNameMatch(spec, name) != testing_support::literal::fileNameMatch(spec, name) &&
                ++disagreements <= 5) {
                ADD_FAILURE() << QString::fromStdU16String(spec).toStdString() << " against "
                              << QString::fromStdU16String(name).toStdString();
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
}

// A name of the longest length an archive can store against a spec of many star runs: the
// step-by-step matcher takes exponential time here.
TEST(FileSpecMatch, LongNamesMatchInBoundedTime) {
    const std::u16string longName(65535, u'a');
    // No part of the name can match the final b, so a retrying matcher would go through all ways
    // of placing the stars before it gave up.
    EXPECT_FALSE(FileNameMatch(u"*a*a*a*a*b", longName));
    EXPECT_TRUE(FileNameMatch(u"*a*a*a*a*a", longName));
}

}  // namespace
