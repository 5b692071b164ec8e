/*
 * Checks which code pages are supported and how text is encoded for them within a limit of bytes.
 * A character that the code page lacks becomes one question mark, and a character that would cross
 * the limit is left out whole.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "platform/text/CodePages.h"

namespace {

using namespace platform;

TEST(CodePages, OnlyTheCodePagesThisSystemConvertsAreSupported) {
    EXPECT_TRUE(isSupportedCodePage(1252));
    EXPECT_TRUE(isSupportedCodePage(65001));
    for (const int other : {0, 437, 1250, 1251, 65000})
        EXPECT_FALSE(isSupportedCodePage(other)) << other;
}

TEST(CodePages, ConvertsReplacesWhatIsMissingAndNeverSplitsACharacter) {
    struct Case {
        const char* name;
        QString text;
        int codePage;
        // Counts encoded bytes, not characters: in UTF-8 "aàb" with limit 2 gives "a", because à
        // would bring the length to 3, and "ab😀" with limit 5 gives "ab", because 2 + 4 is 6.
        qsizetype maxBytes;
        QByteArray expected;
    };
    const Case cases[] = {
        {"accented letter", QStringLiteral("Città"), 1252, 255, QByteArray("Citt\xE0")},
        {"euro sign", QStringLiteral("5 €"), 1252, 255, QByteArray("5 \x80")},
        {"cyrillic", QStringLiteral("Мир."), 1252, 255, QByteArray("???.")},
        {"pair as one character", QStringLiteral("a😀b"), 1252, 255, QByteArray("a?b")},
        {"cut in 1252", QStringLiteral("abcdef"), 1252, 4, QByteArray("abcd")},
        {"utf-8", QStringLiteral("Città"), 65001, 255, QByteArray("Citt\xC3\xA0")},
        {"utf-8 four bytes", QStringLiteral("😀"), 65001, 255, QByteArray("\xF0\x9F\x98\x80")},
        {"utf-8 cut before a two-byte letter", QStringLiteral("aàb"), 65001, 2, QByteArray("a")},
        {"utf-8 cut before a pair", QStringLiteral("ab😀"), 65001, 5, QByteArray("ab")},
        {"utf-8 lone surrogate", QString(QChar(0xD800)) + u'x', 65001, 255, QByteArray("?x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeForCodePage(c.text, c.codePage, c.maxBytes), c.expected) << c.name;
}

}  // namespace
