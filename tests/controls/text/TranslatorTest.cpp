/*
 * Checks how a translator loads a language library, fetches its texts by number and writes single
 * texts back. Most tests write a language file into a temporary folder, give the translator the
 * matching name, load it and compare the fetches with what was written. Fetches that find nothing
 * go to OnMissingString, so many tests attach a handler and also check which numbers it was asked
 * for. The tests of SetString read the raw bytes of the file as well, because a write must change
 * one line and leave the others as they were.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <iostream>
#include <vector>

#include "controls/text/Translator.h"
#include "platform/text/LanguageFile.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/WarningLog.h"

namespace {

using platform::LanguageFile;
using testing_support::WarningLog;

// A file that cannot be opened reads as empty, the same as an empty file. Comparisons of bytes
// before and after therefore rely on the file having been written first.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A handler that answers "missing <n>" and remembers every number it was asked for.
struct MissingTexts {
    std::vector<qint32> asked;

    // The handler keeps a pointer to this struct, so the struct must stay where it is for as long
    // as the translator can still miss a text. Attaching replaces the handler set before.
    void attach(TTranslator& translator) {
        translator.OnMissingString = [this](TTranslator&, qint32 id, QString& text) {
            asked.push_back(id);
            text = QStringLiteral("missing %1").arg(id);
        };
    }
};

class TranslatorTest : public ::testing::Test {
protected:
    // Writes a language library into a folder of its own and returns the name the program
    // gives it, which the platform maps to the Languages.lng beside it.
    QString library(const QString& folder, const LanguageFile& file) const {
        // The folder has to exist before the file can be written into it.
        QDir().mkpath(data_.filePath(folder));
        // EXPECT instead of ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(platform::writeLanguageFile(fileOf(folder), file));
        return data_.filePath(folder + QStringLiteral("/Languages.dll"));
    }
    QString fileOf(const QString& folder) const {
        return data_.filePath(folder + QStringLiteral("/Languages.lng"));
    }
    // Sets the name before loading, since loading works from the name. A translator that already
    // holds a library reloads within SetDllName, and the explicit load then runs as well.
    static bool load(TTranslator& translator, const QString& name) {
        translator.SetDllName(name);
        return translator.LoadLanguageLibrary();
    }

    // GoogleTest builds a new fixture for each test, so folder names such as "a" can be used again
    // without one test seeing the files of another.
    testing_support::TempDataFolder data_;
};

TEST_F(TranslatorTest, WithoutALibraryEveryFetchMisses) {
    TTranslator translator;
    // No name has been set, so there is nothing to load. Both counts then stay at 1, not 0.
    EXPECT_FALSE(translator.LoadLanguageLibrary());
    EXPECT_EQ(translator.MaxLanguages(), 1);
    EXPECT_EQ(translator.MaxStrings(), 1);
    // Without a handler a miss gives an empty text.
    EXPECT_EQ(translator.GetString(5, 0), QString());
    EXPECT_EQ(translator.GetFirstString(0), QString());

    MissingTexts missing;
    missing.attach(translator);
    EXPECT_EQ(translator.GetString(5, 0), QStringLiteral("missing 5"));
    EXPECT_EQ(translator.GetFirstString(0), QStringLiteral("missing 0"));
    EXPECT_EQ(translator.GetString(5, QStringLiteral("default"), 0), QStringLiteral("default"));
    // Only the two fetches without a default reached the handler. The third call for number 5
    // returned its default and left no entry.
    EXPECT_EQ(missing.asked, (std::vector<qint32>{5, 0}));
}

TEST_F(TranslatorTest, TextNOfLanguageLIsIdNPlusLTimesMaxStrings) {
    TTranslator translator;
    MissingTexts missing;
    missing.attach(translator);
    // With 300 texts to a language, number 4 of language 1 is stored under id 4 + 1 * 300 = 304.
    ASSERT_TRUE(
        load(translator,
             library(QStringLiteral("a"),
                     {2, 300, {{4, QStringLiteral("quattro")}, {304, QStringLiteral("four")}}})));
    EXPECT_EQ(translator.MaxLanguages(), 2);
    EXPECT_EQ(translator.MaxStrings(), 300);
    EXPECT_EQ(translator.GetString(4, 0), QStringLiteral("quattro"));
    // Numbers are not checked against MaxStrings, so 304 reaches into the next language.
    EXPECT_EQ(translator.GetString(304, 0), QStringLiteral("four"));

    translator.SetLinguaCorrente(1);
    EXPECT_EQ(translator.GetString(4, 0), QStringLiteral("four"));
    // In language 1 number 7 stands for id 307, which the file does not hold.
    EXPECT_EQ(translator.GetString(7, 0), QStringLiteral("missing 7"));
    EXPECT_EQ(missing.asked.back(), 7) << "the event receives the number, not the id";
}

TEST_F(TranslatorTest, EmptyAbsentAndOutOfRangeIdsAreMisses) {
    TTranslator translator;
    MissingTexts missing;
    missing.attach(translator);
    // The highest id, 65535, holds a text on purpose. If -1 were cut to 16 bits it would become
    // 65535 and wrongly find "last".
    ASSERT_TRUE(
        load(translator, library(QStringLiteral("a"),
                                 {1, 65536, {{3, QString()}, {65535, QStringLiteral("last")}}})));
    EXPECT_EQ(translator.GetString(65535, 0), QStringLiteral("last"));
    // In turn: stored but empty, not stored, below the range, just above it, and far above it. All
    // five have to end at the handler with the number unchanged.
    for (const qint32 number : {3, 4, -1, 65536, 2'000'000'000})
        EXPECT_EQ(translator.GetString(number, 0), QStringLiteral("missing %1").arg(number));
}

TEST_F(TranslatorTest, MaxLenCutsTextsAndDefaultsWithoutSplittingAPair) {
    TTranslator translator;
    MissingTexts missing;
    missing.attach(translator);
    // The emoji takes two UTF-16 units, so "ab😀cd" is six units long and the pair sits at
    // positions 2 and 3.
    ASSERT_TRUE(load(
        translator, library(QStringLiteral("a"), {1,
                                                  10,
                                                  {{1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")},
                                                   {2, QStringLiteral("ab😀cd")}}})));
    struct Case {
        qint32 number;
        qint32 maxLen;
        QString expected;
    };
    // A limit of 0 or below means no cut, and 40 is more than the 25 letters stored. For text 2 a
    // limit of 3 falls inside the pair, so only "ab" is left, while 4 keeps the pair whole. Number
    // 5 is not stored, and its "missing 5" becomes "mis", so the handler's answers are cut too.
    const Case cases[] = {{1, 10, QStringLiteral("ABCDEFGHIJ")},
                          {1, 0, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")},
                          {1, -3, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")},
                          {1, 40, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")},
                          {2, 3, QStringLiteral("ab")},
                          {2, 4, QStringLiteral("ab😀")},
                          {5, 3, QStringLiteral("mis")}};
    for (const Case& c : cases)
        EXPECT_EQ(translator.GetString(c.number, c.maxLen), c.expected)
            << c.number << " cut to " << c.maxLen;

    // The last case above asked the handler for number 5. Without clearing, that entry would spoil
    // the check at the end.
    missing.asked.clear();
    EXPECT_EQ(translator.GetString(5, QStringLiteral("0123456789ABC"), 10),
              QStringLiteral("0123456789"));
    // Number 1 is stored, so the default plays no part, but the limit still applies to the stored
    // text.
    EXPECT_EQ(translator.GetString(1, QStringLiteral("unused"), 5), QStringLiteral("ABCDE"));
    EXPECT_TRUE(missing.asked.empty()) << "the defaulting overloads never fire the event";
}

TEST_F(TranslatorTest, FetchesStopAtTheLoaderLimits) {
    QString longText(2500, u'w');
    // The two halves of the pair are the 1999th and 2000th units. A fetch gives at most 1999
    // units, which would leave the first half alone at the end, so the result stops at 1998.
    longText[1998] = QChar(0xD83D);  // a pair across the limit is dropped whole
    longText[1999] = QChar(0xDE00);
    TTranslator translator;
    ASSERT_TRUE(load(translator, library(QStringLiteral("a"),
                                         {1, 10, {{0, QString(300, u'n')}, {1, longText}}})));
    EXPECT_EQ(translator.GetString(1, 0), longText.left(1998));
    // The name of a language has a lower limit: 254 of the 300 stored letters come back.
    EXPECT_EQ(translator.GetFirstString(0), QString(254, u'n'));
}

TEST_F(TranslatorTest, TheEightBitPathReadsThroughCodePage1252) {
    TTranslator translator;
    // The second text mixes characters that code page 1252 has, such as "à" and "€", with ones it
    // lacks.
    ASSERT_TRUE(
        load(translator, library(QStringLiteral("a"), {1,
                                                       10,
                                                       {{0, QString(300, u'à')},
                                                        {1, QStringLiteral("Città Привет 😀 €")},
                                                        {2, QString(2500, u'x')}}})));
    // The mode is changed after loading, so it has to take effect on the fetch and not on the
    // load.
    translator.SetUnicodeMode(false);
    EXPECT_FALSE(translator.IsUnicode());
    // Each of the six Cyrillic letters becomes one question mark. The emoji becomes a single one
    // too, although it takes two UTF-16 units.
    EXPECT_EQ(translator.GetString(1, 0), QStringLiteral("Città ?????? ? €"));
    // The limits of 1999 and 254 are the same as on the Unicode path.
    EXPECT_EQ(translator.GetString(2, 0), QString(1999, u'x'));
    EXPECT_EQ(translator.GetFirstString(0), QString(254, u'à'));
}

TEST_F(TranslatorTest, ComposingReplacesOnlyTheFirstPlaceholderAfterTheCut) {
    TTranslator translator;
    ASSERT_TRUE(
        load(translator, library(QStringLiteral("a"), {1,
                                                       10,
                                                       {{1, QStringLiteral("%s and %s")},
                                                        {2, QStringLiteral("no placeholder")},
                                                        {3, QStringLiteral("%sabcdef")},
                                                        {4, QStringLiteral("abc%s")}}})));
    const QString insert = QStringLiteral("LONGINSERT");
    // The second "%s" stays in the text as it is.
    EXPECT_EQ(translator.GetComposedString(1, insert, 0), QStringLiteral("LONGINSERT and %s"));
    EXPECT_EQ(translator.GetComposedString(2, insert, 0), QStringLiteral("no placeholder"));
    // The cut comes first: "%sabcdef" becomes "%sab", and the insert then makes it 12 characters
    // long. The limit therefore does not bound the length of the result.
    EXPECT_EQ(translator.GetComposedString(3, insert, 4), QStringLiteral("LONGINSERTab"));
    // Cutting "abc%s" to 4 leaves "abc%", which no longer holds a whole placeholder, so nothing is
    // inserted.
    EXPECT_EQ(translator.GetComposedString(4, insert, 4), QStringLiteral("abc%"));
    // Number 9 is not stored, so the default takes its place and goes through the same
    // replacement.
    EXPECT_EQ(translator.GetComposedString(9, QStringLiteral("<%s>"), insert, 0),
              QStringLiteral("<LONGINSERT>"));
}

TEST_F(TranslatorTest, SelectingALanguageTakesItsCharsetAndCodePage) {
    TTranslator translator;
    MissingTexts missing;
    missing.attach(translator);
    // Number 1 of a language holds its charset and number 2 its code page. With ten texts to a
    // language, ids 11 and 12 belong to language 1 and ids 21 and 22 to language 2.
    ASSERT_TRUE(load(translator, library(QStringLiteral("a"), {4,
                                                               10,
                                                               {{1, QStringLiteral("204")},
                                                                {2, QStringLiteral("65001")},
                                                                {11, QStringLiteral("&File")},
                                                                {12, QStringLiteral("&Connection")},
                                                                {21, QStringLiteral("300")},
                                                                {22, QStringLiteral("1251")}}})));
    // Language 3 holds neither text, so the handler's answers are read as numbers.
    translator.OnMissingString = [&](TTranslator&, qint32 id, QString& text) {
        missing.asked.push_back(id);
        text = id == 1 ? QStringLiteral("161") : QStringLiteral("1252");
    };
    struct Step {
        qint32 select;
        qint32 language;
        qint32 charset;
        qint32 codePage;
    };
    // The steps run one after another on the same translator, so each row starts from the state
    // the row before left behind. This is how a refused value shows: the earlier one is still
    // there.
    const Step steps[] = {
        {0, 0, 204, 65001},   // numbers
        {1, 1, 204, 65001},   // words keep the values before
        {4, 1, 204, 65001},   // MaxLanguages is out of range
        {-1, 1, 204, 65001},  // and so is -1
        {2, 2, 204, 65001},   // 300 is no charset, 1251 no code page of this system
        {3, 3, 161, 1252},    // supplied by the handler
    };
    for (const Step& s : steps) {
        translator.SetLinguaCorrente(s.select);
        EXPECT_EQ(translator.CurrentLanguage(), s.language) << "select " << s.select;
        EXPECT_EQ(translator.Charset(), s.charset) << "select " << s.select;
        EXPECT_EQ(translator.CodePage(), s.codePage) << "select " << s.select;
    }
    // Languages 0 to 2 store both texts, so the handler is asked only when language 3 is selected,
    // first for the charset and then for the code page.
    EXPECT_EQ(missing.asked, (std::vector<qint32>{1, 2}));
}

TEST_F(TranslatorTest, OnlyTheSystemsCharsetsAndCodePagesAreAccepted) {
    TTranslator translator;
    EXPECT_EQ(translator.Charset(), 1);
    EXPECT_EQ(translator.CodePage(), 1252);
    // The list ends with 1 so that the loop of refused values below starts from a known charset.
    for (const qint32 charset :
         {0, 2, 77, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238, 255, 1}) {
        translator.SetCharset(charset);
        EXPECT_EQ(translator.Charset(), charset);
    }
    for (const qint32 refused : {3, 76, 200, 256, -1}) {
        translator.SetCharset(refused);
        EXPECT_EQ(translator.Charset(), 1) << refused;
    }
    translator.SetCodePage(65001);
    EXPECT_EQ(translator.CodePage(), 65001);
    // A refused code page leaves the value set before, 65001, and does not fall back to the
    // initial 1252.
    translator.SetCodePage(1251);
    EXPECT_EQ(translator.CodePage(), 65001);
}

TEST_F(TranslatorTest, LoadingKeepsTheCurrentLanguageWithinTheLibrary) {
    TTranslator translator;
    ASSERT_TRUE(load(translator, library(QStringLiteral("six"), {6, 10, {}})));
    translator.SetLinguaCorrente(5);
    ASSERT_EQ(translator.CurrentLanguage(), 5);

    // A library is already loaded, so the new name alone loads the next one. Language 5 does not
    // exist among three, and the selection moves to the last one, 2.
    translator.SetDllName(library(QStringLiteral("three"), {3, 10, {}}));
    EXPECT_EQ(translator.MaxLanguages(), 3);
    EXPECT_EQ(translator.CurrentLanguage(), 2);

    // A library without counts has one language of one text.
    ASSERT_TRUE(
        load(translator, library(QStringLiteral("bare"), {{}, {}, {{0, QStringLiteral("x")}}})));
    EXPECT_EQ(translator.MaxLanguages(), 1);
    EXPECT_EQ(translator.MaxStrings(), 1);
    // The selection drops from 2 to 0, the only language left.
    EXPECT_EQ(translator.CurrentLanguage(), 0);
}

TEST_F(TranslatorTest, ANewNameReloadsAtOnceOnlyWhileLoaded) {
    const QString a = library(QStringLiteral("a"), {1, 10, {{1, QStringLiteral("one")}}});
    const QString b = library(QStringLiteral("b"), {1, 10, {{1, QStringLiteral("bee")}}});

    TTranslator idle;
    idle.SetDllName(a);
    EXPECT_EQ(idle.DllName(), a);
    EXPECT_EQ(idle.GetString(1, 0), QString()) << "a name alone loads nothing";

    TTranslator translator;
    ASSERT_TRUE(load(translator, a));
    // The file changes on disk while its old texts are loaded. Whether the next fetch gives "one"
    // or "two" tells whether the library was read again.
    ASSERT_TRUE(platform::writeLanguageFile(fileOf(QStringLiteral("a")),
                                            {1, 10, {{1, QStringLiteral("two")}}}));
    translator.SetDllName(a);
    EXPECT_EQ(translator.GetString(1, 0), QStringLiteral("one")) << "the same name reloads nothing";

    // The comparison is exact: another spelling of the same file is a new name.
    QString otherCase = a;
    // Only the case of the extension changes, so the platform still maps the name to the same
    // Languages.lng. The reload therefore finds the rewritten text "two".
    otherCase.replace(QStringLiteral(".dll"), QStringLiteral(".DLL"));
    translator.SetDllName(otherCase);
    EXPECT_EQ(translator.GetString(1, 0), QStringLiteral("two"));

    translator.SetDllName(b);
    EXPECT_EQ(translator.GetString(1, 0), QStringLiteral("bee"));
}

TEST_F(TranslatorTest, ALanguageNameOutOfRangeOrMissingIsTheMissingTextOfZero) {
    TTranslator translator;
    MissingTexts missing;
    missing.attach(translator);
    ASSERT_TRUE(load(translator,
                     library(QStringLiteral("a"), {3, 10, {{0, QStringLiteral("&Italiano")}}})));
    EXPECT_EQ(translator.GetFirstString(0), QStringLiteral("&Italiano"));
    // Language 1 exists, but its name would be id 10, which is not stored. 3 equals MaxLanguages,
    // and -1 lies below the range.
    for (const qint32 language : {1, 3, -1})
        EXPECT_EQ(translator.GetFirstString(language), QStringLiteral("missing 0")) << language;
    // The handler is asked for number 0 each time, never for the number of the language.
    EXPECT_EQ(missing.asked, (std::vector<qint32>{0, 0, 0}));
}

TEST_F(TranslatorTest, EightBitReadsConvertWithTheCurrentCodePage) {
    // Each "é" takes two bytes in UTF-8, so these 200 characters come to 400 bytes, well above the
    // byte limit tested below.
    QString utf8Sized;
    for (int i = 0; i < 200; ++i)
        utf8Sized += u'é';
    TTranslator translator;
    MissingTexts missing;
    missing.attach(translator);
    // Language 1 starts at id 10: its name is id 10, its charset id 11, its code page id 12 and
    // its number 5 is id 15. Language 0 stores no charset or code page, so the initial ones apply
    // while it is current.
    ASSERT_TRUE(load(translator, library(QStringLiteral("a"), {2,
                                                               10,
                                                               {{0, QStringLiteral("Italiano")},
                                                                {5, QStringLiteral("Città")},
                                                                {6, QStringLiteral("Привет")},
                                                                {7, QString(300, u'a')},
                                                                {10, QStringLiteral("Русский")},
                                                                {11, QStringLiteral("204")},
                                                                {12, QStringLiteral("65001")},
                                                                {15, utf8Sized}}})));
    int font = -1;
    EXPECT_EQ(translator.GetStringCP(5, &font), QByteArray("Citt\xE0"));
    // The second argument receives the current charset. It may be null when the caller does not
    // need it.
    EXPECT_EQ(font, 1);
    EXPECT_EQ(translator.GetStringCP(6, nullptr), QByteArray("??????"));
    EXPECT_EQ(translator.GetStringCP(7, nullptr), QByteArray(254, 'a'));
    // The name belongs to language 1, but language 0 is still current. Its code page 1252 has none
    // of the seven letters, although language 1 itself asks for 65001.
    EXPECT_EQ(translator.GetFirstStringCP(1, nullptr), QByteArray("???????"));
    EXPECT_EQ(translator.GetStringCP(9, nullptr), QByteArray("missing 9"));
    // The default is already bytes and comes back without conversion.
    EXPECT_EQ(translator.GetStringCP(9, QByteArray("d\xE9"), nullptr), QByteArray("d\xE9"));
    EXPECT_EQ(missing.asked, (std::vector<qint32>{9}));

    // Selecting language 1 takes charset 204 and code page 65001 from its own texts, so the same
    // name now converts without loss.
    translator.SetLinguaCorrente(1);
    EXPECT_EQ(translator.GetFirstStringCP(1, &font), QStringLiteral("Русский").toUtf8());
    EXPECT_EQ(font, 204);
    EXPECT_EQ(translator.GetFirstStringCP(0, nullptr), QByteArray("Italiano"));
    const QByteArray cut = translator.GetStringCP(5, nullptr);
    // 127 characters make 254 bytes. One more would make 256 and pass the limit of 255, so the
    // last byte stays unused rather than holding half a character.
    EXPECT_EQ(cut, utf8Sized.left(127).toUtf8()) << "at most 255 bytes, whole characters";
    EXPECT_EQ(translator.GetFirstStringCP(2, nullptr), QByteArray("missing 0"));
}

TEST_F(TranslatorTest, AMalformedFileIsNoLibraryAndIsReported) {
    const QByteArray h = "VELMOR-LANGUAGES 1\n";
    struct Case {
        const char* name;
        QByteArray content;
        int line;  // 0: a fault of the whole file
    };
    const Case cases[] = {
        {"empty", "", 1},
        {"no marker", "LANGUAGES\n0\tx\n", 1},
        {"second format version", "VELMOR-LANGUAGES 2\n0\tx\n", 1},
        {"marker with CR", "VELMOR-LANGUAGES 1\r\n", 1},
        {"bad escape", h + "0\ta\\qb\n", 2},
        {"backslash at the end", h + "0\tab\\\n", 2},
        {"raw TAB in a text", h + "0\ta\tb\n", 2},
        {"raw CR in a text", h + "0\tab\r\n", 2},
        {"descending id", h + "5\ta\n4\tb\n", 3},
        {"repeated id", h + "5\ta\n5\tb\n", 3},
        {"id out of range", h + "65536\ta\n", 2},
        {"id with leading zeros", h + "05\ta\n", 2},
        {"id with a sign", h + "+5\ta\n", 2},
        {"no id", h + "\ta\n", 2},
        {"no languages", h + "MaxLanguages 0\n", 2},
        {"too many languages", h + "MaxLanguages 128\n", 2},
        {"no strings", h + "MaxStrings 0\n", 2},
        {"too many strings", h + "MaxStrings 65537\n", 2},
        {"count with leading zero", h + "MaxStrings 0300\n", 2},
        {"product above 65536", h + "MaxLanguages 2\nMaxStrings 32769\n", 3},
        {"counts in the wrong order", h + "MaxStrings 300\nMaxLanguages 2\n", 3},
        {"invalid UTF-8", h + "0\t\xC3\x28\n", 2},
        {"overlong UTF-8", h + "0\t\xC0\xAF\n", 2},
        {"encoded surrogate", h + "0\t\xED\xA0\x80\n", 2},
        {"missing TAB", h + "0 a\n", 2},
        {"empty line", h + "0\ta\n\n", 3},
        {"no final LF", h + "0\ta", 2},
        {"oversized", h + "0\t" + QByteArray(LanguageFile::kMaxFileSize, 'a') + "\n", 0},
    };
    // Loading this first gives the translator ten strings to lose. Counts of 1 afterwards then
    // show that the bad file replaced the good library with none.
    const QString good = library(QStringLiteral("good"), {1, 10, {{0, QStringLiteral("x")}}});
    for (const Case& c : cases) {
        data_.writeFile(QStringLiteral("bad/Languages.lng"), c.content);
        TTranslator translator;
        ASSERT_TRUE(load(translator, good));
        // Created after the good library is loaded, so that load cannot add to the messages.
        WarningLog log;
        translator.SetDllName(data_.filePath(QStringLiteral("bad/Languages.dll")));
        EXPECT_FALSE(translator.LoadLanguageLibrary()) << c.name;
        EXPECT_EQ(translator.MaxLanguages(), 1) << c.name;
        EXPECT_EQ(translator.MaxStrings(), 1) << c.name;
        EXPECT_EQ(translator.GetString(0, 0), QString()) << c.name;
        ASSERT_FALSE(log.messages.isEmpty()) << c.name;
        // The change of name and the explicit load may each report the fault, so only the last
        // message is examined.
        const QString warning = log.messages.last();
        EXPECT_TRUE(warning.contains(fileOf(QStringLiteral("bad")))) << c.name;
        // A fault of the whole file has no line to name, so only the path is checked for it.
        if (c.line > 0) {
            EXPECT_TRUE(warning.contains(QStringLiteral("line %1:").arg(c.line)))
                << c.name << ": " << warning.toStdString();
        }
    }
}

TEST_F(TranslatorTest, SetStringRewritesOneTextAndKeepsItsLanguageSelected) {
    // Id 599 is the last one of two languages with 300 texts each.
    LanguageFile file{2, 300, {{0, QStringLiteral("zero")}, {599, QStringLiteral("last")}}};
    // These ids lie on both sides of 300, where language 1 begins. A write that disturbed
    // neighbouring texts in either language would show in the comparison below.
    for (quint16 id = 288; id <= 303; ++id)
        file.texts[id] = QStringLiteral("r%1").arg(id);
    const QString name = library(QStringLiteral("a"), file);
    const QList<QByteArray> before = contentOf(fileOf(QStringLiteral("a"))).split('\n');

    TTranslator translator;
    ASSERT_TRUE(load(translator, name));
    // Number 0 of language 1 is id 300. The call also selects language 1, which the fetches below
    // depend on.
    ASSERT_TRUE(translator.SetString(0, QStringLiteral("nuovo"), 1));
    EXPECT_EQ(translator.CurrentLanguage(), 1);
    EXPECT_EQ(translator.GetString(0, 0), QStringLiteral("nuovo"));
    EXPECT_EQ(translator.GetString(3, 0), QStringLiteral("r303"));

    QList<QByteArray> expected = before;
    expected.replace(expected.indexOf("300\tr300"), "300\tnuovo");
    // Comparing every line shows that only id 300 changed and that the order of the lines stayed
    // the same.
    EXPECT_EQ(contentOf(fileOf(QStringLiteral("a"))).split('\n'), expected);

    // Below 0 the current language is kept: number 5 of language 1 is id 305.
    ASSERT_TRUE(translator.SetString(5, QStringLiteral("five"), -1));
    EXPECT_EQ(translator.CurrentLanguage(), 1);
    EXPECT_TRUE(contentOf(fileOf(QStringLiteral("a"))).contains("\n305\tfive\n"));
}

TEST_F(TranslatorTest, SetStringOutOfRangeWritesNothingAndRestoresTheLoadState) {
    const QString name = library(QStringLiteral("a"), {2, 300, {{1, QStringLiteral("one")}}});
    const QByteArray bytes = contentOf(fileOf(QStringLiteral("a")));
    struct Case {
        qint32 number;
        qint32 language;
    };
    // Each case is just outside: -1 is below the first number, 300 equals MaxStrings and 2 equals
    // MaxLanguages.
    for (const Case c : {Case{-1, 0}, Case{300, 0}, Case{0, 2}}) {
        TTranslator unloaded;
        unloaded.SetDllName(name);
        EXPECT_FALSE(unloaded.SetString(c.number, QStringLiteral("x"), c.language));
        // A count of 300 here would mean the library had been left loaded by the refused write.
        EXPECT_EQ(unloaded.MaxStrings(), 1) << "unloaded again";

        TTranslator loaded;
        ASSERT_TRUE(load(loaded, name));
        EXPECT_FALSE(loaded.SetString(c.number, QStringLiteral("x"), c.language));
        EXPECT_EQ(loaded.GetString(1, 0), QStringLiteral("one"));
        EXPECT_EQ(contentOf(fileOf(QStringLiteral("a"))), bytes);
    }
    // Without a name there is no file to write to.
    TTranslator nameless;
    EXPECT_FALSE(nameless.SetString(0, QStringLiteral("x"), 0));
}

TEST_F(TranslatorTest, SetStringWithoutALoadedLibraryLeavesItUnloaded) {
    const QString name = library(QStringLiteral("a"), {1, 10, {{1, QStringLiteral("one")}}});
    TTranslator translator;
    translator.SetDllName(name);
    // The write succeeds with only a name set, and the checks below show that it leaves neither
    // the counts nor the texts loaded.
    EXPECT_TRUE(translator.SetString(1, QStringLiteral("uno"), 0));
    EXPECT_EQ(translator.MaxStrings(), 1);
    EXPECT_EQ(translator.GetString(1, 0), QString());
    ASSERT_TRUE(translator.LoadLanguageLibrary());
    EXPECT_EQ(translator.GetString(1, 0), QStringLiteral("uno"));
}

TEST_F(TranslatorTest, SetStringLeavesEveryOtherStoredTextAsItWas) {
    // Longer than the 1999 units a fetch returns. If the rewrite took its texts from fetches, this
    // one would be cut in the file.
    const QString longText(2500, u'L');
    const QString name = library(QStringLiteral("a"), {1,
                                                       300,
                                                       {{1, QStringLiteral("one")},
                                                        {3, longText},
                                                        {7, QStringLiteral("seven")},
                                                        {20, QStringLiteral("twenty")}}});
    const QByteArray before = contentOf(fileOf(QStringLiteral("a")));
    TTranslator translator;
    // If the rewrite fetched every number, this handler would fill the gaps, and "MISSING" would
    // end up in the file.
    translator.OnMissingString = [](TTranslator&, qint32, QString& text) {
        text = QStringLiteral("MISSING");
    };
    ASSERT_TRUE(load(translator, name));
    ASSERT_TRUE(translator.SetString(5, QStringLiteral("five"), 0));

    QByteArray expected = before;
    // The new line goes between ids 3 and 7, because ids in the file must ascend.
    expected.insert(expected.indexOf("7\tseven"), "5\tfive\n");
    const QByteArray after = contentOf(fileOf(QStringLiteral("a")));
    EXPECT_EQ(after, expected);
    EXPECT_FALSE(after.contains("MISSING"));
    EXPECT_EQ(translator.GetString(3, 0).size(), 1999);
}

TEST_F(TranslatorTest, AFailedRewriteKeepsTheFileAndTheLoadedTexts) {
    struct Case {
        const char* name;
        QString folder;
        QString file;
        bool lockFolder;
    };
    // A name so long that no temporary file can be made beside it fails even for root.
    const Case cases[] = {
        {"read-only folder", QStringLiteral("locked"), QStringLiteral("Languages.lng"), true},
        {"name without room for a temporary file", QStringLiteral("long"),
         QString(247, u'x') + QStringLiteral(".lng"), false},
    };
    for (const Case& c : cases) {
        // Permission bits do not stop root, so the write would succeed and the case would fail for
        // no reason.
        if (c.lockFolder && geteuid() == 0) {
            std::cout << "skipped \"" << c.name << "\": root writes into read-only folders\n";
            continue;
        }
        const QString folder = data_.filePath(c.folder);
        const QString path = folder + u'/' + c.file;
        QDir().mkpath(folder);
        ASSERT_TRUE(platform::writeLanguageFile(path, {1, 10, {{1, QStringLiteral("old")}}}));
        const QByteArray bytes = contentOf(path);

        TTranslator translator;
        ASSERT_TRUE(load(translator, path));
        // The folder is locked only after the file has been written and loaded, so the failure can
        // come only from SetString.
        if (c.lockFolder)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        const bool written = translator.SetString(1, QStringLiteral("new"), 0);
        // The permissions return before any check runs, so the folder can be removed even when a
        // check fails.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        EXPECT_FALSE(written) << c.name;
        EXPECT_EQ(translator.GetString(1, 0), QStringLiteral("old")) << c.name;
        EXPECT_EQ(translator.MaxStrings(), 10) << c.name;
        EXPECT_EQ(contentOf(path), bytes) << c.name;
        // Hidden files are listed too, so a temporary file left behind by the failed write would
        // be noticed.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{c.file})
            << c.name;
    }
}

}  // namespace
