/*
 * Checks the conversions between bytes and QString: UTF-8 with its fallback, the OEM and ANSI code
 * pages, and the escapes for characters that a page lacks. The table-driven tests push rows
 * through one function and print the failing row's input. The tests share no state, so they can
 * run in any order.
 */
#include "zip/text/TextConversions.h"

#include <gtest/gtest.h>

namespace {

using namespace zip;

struct DecodeRow {
    QByteArray bytes;
    QString text;
};

TEST(TextConversions, FromUtf8FallsBackToAnsiForInvalidBytes) {
    // One bad sequence makes the whole input be read byte by byte as ANSI, where 0x80 is U+20AC
    // and 0x88 is U+02C6. Overlong, surrogate and five-byte forms count as bad, while a valid
    // four-byte sequence becomes two UTF-16 units.
    const DecodeRow rows[] = {
        {QByteArray("\xC3\xA9"), QString(QChar(0xE9))},
        {QByteArray("\xE9"), QString(QChar(0xE9))},
        {QByteArray("\xC0\xAF"), QString::fromUtf16(u"\u00C0\u00AF")},            // overlong "/"
        {QByteArray("\xED\xA0\x80"), QString::fromUtf16(u"\u00ED\u00A0\u20AC")},  // a surrogate
        {QByteArray("\xF8\x88\x80\x80\x80"),
         QString::fromUtf16(u"\u00F8\u02C6\u20AC\u20AC\u20AC")},  // five-byte form
        {QByteArray("\xF0\x9F\x98\x80"), QString::fromUtf16(u"\U0001F600")},
        {QByteArray(), QString()},
    };
    for (const DecodeRow& row : rows)
        EXPECT_EQ(FromUTF8(row.bytes), row.text) << row.bytes.toHex().constData();
}

TEST(TextConversions, CountsLimitTheInput) {
    EXPECT_EQ(FromUTF8("abc", 0), QString());
    EXPECT_EQ(FromUTF8("abc", 2), QStringLiteral("ab"));
    // A count beyond the end is cut to the text's length.
    EXPECT_EQ(FromUTF8("abc", 9), QStringLiteral("abc"));
    EXPECT_EQ(ToUTF8(QStringLiteral("abc"), 0), QByteArray());
    // The count is in UTF-16 units of the input, not in bytes of the result: one unit gives two
    // bytes here.
    EXPECT_EQ(ToUTF8(QStringLiteral("\u00E9x"), 1), QByteArray("\xC3\xA9"));
    EXPECT_EQ(FromCodePage("abc", kCodePageOem, 1), QStringLiteral("a"));
}

TEST(TextConversions, ToUtf8ReplacesALoneSurrogate) {
    EXPECT_EQ(ToUTF8(QString::fromUtf16(u"\U0001F600")), QByteArray("\xF0\x9F\x98\x80"));
    // The literal is split because "\xBDa" would take the "a" as another hex digit. The lone
    // surrogate comes out as EF BF BD, which is U+FFFD.
    EXPECT_EQ(ToUTF8(QString(QChar(0xD800)) + QLatin1Char('a')), QByteArray("\xEF\xBF\xBD"
                                                                            "a"));
    EXPECT_EQ(ToUTF8(QString(QChar(0xDC00))), QByteArray("\xEF\xBF\xBD"));
}

TEST(TextConversions, ToAnsiOemEscapesWhatTheCodePageLacks) {
    struct Row {
        QString text;
        bool oem;
        QByteArray bytes;
    };
    // An escape is "#$" and four hex digits for each UTF-16 unit, so a character outside the BMP
    // takes two. 0x1B is escaped only beside a character that needs an escape; alone it passes
    // through.
    const Row rows[] = {
        {QString::fromUtf16(u"a\u4E2Db"), false, "a#$4E2Db"},
        {QString::fromUtf16(u"a\u4E2D"), false, "a#$4E2D"},
        {QString::fromUtf16(u"\U0001F600"), false, "#$D83D#$DE00"},
        {QString::fromUtf16(u"\u20AC\u00E9"), false, "\x80\xE9"},
        {QString::fromUtf16(u"\u20AC\u00E9"), true, "#$20AC\x82"},
        {QString::fromUtf16(u"\u00E9\x1B\u0100"), false, "\xE9#$001B#$0100"},
        {QString::fromUtf16(u"\x1B?"), false, "\x1B?"},
        {QString(), false, QByteArray()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ToAnsiOem(row.text, row.oem), row.bytes) << row.text.toStdString();
}

TEST(TextConversions, Utf8CountCountsSequencesOfEveryLength) {
    struct Row {
        QByteArray bytes;
        int count;
    };
    // Only the shape of a sequence matters here, so overlong, five-byte and six-byte forms count,
    // although FromUTF8 rejects such input. A cut sequence or a stray continuation byte gives -1.
    const Row rows[] = {
        {"plain ascii", 0},
        {"\xC3\xA9", 1},
        {"a\xC3", -1},
        {"\xC3\x41", -1},
        {"\xF8\x88\x80\x80\x80", 1},
        {"\xFC\x84\x80\x80\x80\x80", 1},
        {"\xC0\xAF\xE2\x82\xAC", 2},
        {"\x80", -1},
        {"\xFE", -1},
        {"\xF0\x9F\x98", -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(UTF8Count(row.bytes), row.count) << row.bytes.toHex().constData();
    EXPECT_EQ(UTF8SeqLen('\xFD'), 6);
    EXPECT_EQ(UTF8SeqLen('\xBF'), -1);
}

TEST(TextConversions, EveryByteOfBothCodePagesRoundTrips) {
    for (const int page : {kCodePageOem, kCodePageAnsi}) {
        // Bytes that Windows-1252 leaves unassigned, such as 0x81, must also give one character
        // and come back unchanged.
        for (int b = 1; b < 256; ++b) {
            const QByteArray byte(1, static_cast<char>(b));
            const QString text = FromCodePage(byte, page);
            ASSERT_EQ(text.size(), 1) << page << " " << b;
            if (b != 0x1B) {
                EXPECT_EQ(ToAnsiOem(text, page == kCodePageOem), byte) << page << " " << b;
            }
        }
    }
    EXPECT_EQ(FromCodePage("\x81\x9B", kCodePageOem), QString::fromUtf16(u"\u00FC\u00A2"));
    EXPECT_EQ(FromCodePage("\x80", kCodePageAnsi), QString::fromUtf16(u"\u20AC"));
}

TEST(TextConversions, UnknownCodePagesReadAsAnsi) {
    EXPECT_EQ(FromCodePage("\x80", 0), QString::fromUtf16(u"\u20AC"));
    EXPECT_EQ(FromCodePage("\x80", 932), QString::fromUtf16(u"\u20AC"));
    EXPECT_EQ(FromCodePage("\xC3\xA9", kCodePageUtf8), QString(QChar(0xE9)));
    // Naming UTF-8 as the page turns the ANSI fallback off: invalid bytes give an empty string,
    // where FromUTF8 would give U+00E9.
    EXPECT_EQ(FromCodePage("\xE9", kCodePageUtf8), QString());
    for (const int page : {437, 1252, 65001})
        EXPECT_TRUE(isKnownCodePage(page)) << page;
    for (const int page : {0, 850, 932, 1250, 28591})
        EXPECT_FALSE(isKnownCodePage(page)) << page;
}

}  // namespace
