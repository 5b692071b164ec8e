/*
 * Exercises the in-memory ini from parsing to output. Text from a block or a stream is split into
 * sections of lines, reads and changes work on those sections, and UpdateFile or SaveToFile turns
 * them back into bytes. Most checks compare the listing from GetStrings, which shows order and
 * repeated headers, with single reads, which show what a lookup finds. UpdateFile writes into the
 * block that the caller passed in, so that block has to outlive the ini.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <functional>
#include <vector>

#include "device/files/ini/MemIniData.h"
#include "tests/support/TempDataFolder.h"

namespace {

// Passed as the default of a read, so that a missing key can be told from one whose value is empty
// or ordinary text.
const QString kMissing = QStringLiteral("<missing>");

// GetStrings appends to its list, so a new list is used for each call and the result holds the
// ini's lines alone.
QStringList stringsOf(const TMemIniData& ini) {
    QStringList lines;
    ini.GetStrings(lines);
    return lines;
}

struct Read {
    const char* section;
    const char* ident;
    const char* expected;  // null: the key is missing
};

// `strings` shows how the text was split into lines, and `reads` shows which of those lines a
// lookup reaches. The two can differ: a second section of the same name is listed but not found.
struct ParseCase {
    const char* what;
    QByteArray text;
    QStringList strings;  // GetStrings: every section with its lines as stored
    std::vector<Read> reads;
};

TEST(MemIniData, ParsesIniTextAsOlderFilesNeedIt) {
    // The listing ends each section with an empty string, even where the source had no blank line.
    // The row with the zero character gives its length of 16 explicitly, because a QByteArray
    // built from a plain C string would stop at that zero and the row would no longer contain the
    // `y=2` behind it.
    const ParseCase cases[] = {
        {"lines before the first header are dropped",
         "k=before\r\n[A]\r\nx=1\r\n",
         {"[A]", "x=1", ""},
         {{"A", "x", "1"}, {"A", "k", nullptr}}},
        {"blank lines and comments are skipped, a later ; stays in the value",
         "[A]\r\n\r\n;c=1\r\n   ; c=2\r\nx=1;not=a comment\r\n",
         {"[A]", "x=1;not=a comment", ""},
         {{"A", "x", "1;not=a comment"}, {"A", ";c", nullptr}}},
        {"a header is trimmed inside its brackets",
         "[ A ]\r\nk=v",
         {"[A]", "k=v", ""},
         {{"A", "k", "v"}, {" A ", "k", nullptr}}},
        {"the name is trimmed, the value keeps the blank after =",
         "[A]\r\n k = v \r\n",
         {"[A]", "k= v", ""},
         {{"A", "k", " v"}}},
        {"tabs and control characters trim like blanks",
         "\t[A]\t\r\n\tk\t=\tv\x01\r\n",
         {"[A]", "k=\tv", ""},
         {{"A", "k", "\tv"}}},
        {"an unclosed header inside a section is a plain line",
         "[A]\r\n[B\r\n[C] ;note\r\nplain text\r\n",
         {"[A]", "[B", "[C] ;note", "plain text", ""},
         {{"B", "k", nullptr}, {"C", "k", nullptr}}},
        {"a repeated header opens a second section that lookups never reach",
         "[A]\r\nk=1\r\n[a]\r\nk=2\r\nj=3\r\n",
         {"[A]", "k=1", "", "[a]", "k=2", "j=3", ""},
         {{"a", "k", "1"}, {"A", "j", nullptr}}},
        {"the first of two equal keys is found",
         "[A]\r\nk=1\r\nK=2\r\n",
         {"[A]", "k=1", "K=2", ""},
         {{"A", "K", "1"}}},
        {"the value runs from the first =",
         "[A]\r\nk==v=w\r\n=empty name\r\n",
         {"[A]", "k==v=w", "=empty name", ""},
         {{"A", "k", "=v=w"}, {"A", "", "empty name"}}},
        {"CR LF, CR and LF all break lines",
         "[A]\rx=1\ny=2\r\nz=3",
         {"[A]", "x=1", "y=2", "z=3", ""},
         {{"A", "y", "2"}, {"A", "z", "3"}}},
        {"the text ends at a zero character",
         QByteArray("[A]\r\nx=1\r\n\0y=2\r\n", 16),
         {"[A]", "x=1", ""},
         {{"A", "y", nullptr}}},
        {"an empty header names a section", "[]\r\nk=1", {"[]", "k=1", ""}, {{"", "k", "1"}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        DataBlock block = DataBlock::fromPlain(c.text);
        const TMemIniData ini(block);
        EXPECT_EQ(stringsOf(ini), c.strings);
        for (const Read& read : c.reads) {
            // The null pointer in a row stands for the default coming back, so it is mapped to
            // `kMissing` before comparing.
            EXPECT_EQ(ini.ReadString(QString::fromLatin1(read.section),
                                     QString::fromLatin1(read.ident), kMissing),
                      read.expected ? QString::fromLatin1(read.expected) : kMissing)
                << read.section << "/" << read.ident;
        }
    }
}

// Each row starts from the same two sections, [A] with a=1 and b=2 and [B] with c=3, so `strings`
// shows exactly what one change moved, replaced or removed.
TEST(MemIniData, ChangesKeepPositionsAndAppendWhatIsNew) {
    struct ChangeCase {
        const char* what;
        std::function<void(TMemIniData&)> change;
        QStringList strings;
        std::vector<Read> reads;
    };
    const ChangeCase cases[] = {
        {"an existing key is replaced in place",
         [](TMemIniData& ini) { ini.WriteString("A", "a", "9"); },
         {"[A]", "a=9", "b=2", "", "[B]", "c=3", ""},
         {{"A", "a", "9"}}},
        {"the replacing line carries the name as written",
         [](TMemIniData& ini) { ini.WriteString("a", "A", "9"); },
         {"[A]", "A=9", "b=2", "", "[B]", "c=3", ""},
         {{"A", "a", "9"}}},
        {"a new key goes to the end of its section",
         [](TMemIniData& ini) { ini.WriteString("A", "d", "4"); },
         {"[A]", "a=1", "b=2", "d=4", "", "[B]", "c=3", ""},
         {{"A", "d", "4"}}},
        {"a new section goes to the end",
         [](TMemIniData& ini) { ini.WriteString("C", "e", "5"); },
         {"[A]", "a=1", "b=2", "", "[B]", "c=3", "", "[C]", "e=5", ""},
         {{"C", "e", "5"}}},
        {"a key is deleted and the keys after it are still found",
         [](TMemIniData& ini) { ini.DeleteKey("A", "A"); },
         {"[A]", "b=2", "", "[B]", "c=3", ""},
         {{"A", "a", nullptr}, {"A", "b", "2"}}},
        {"deleting what does not exist changes nothing",
         [](TMemIniData& ini) {
             // Three ways to miss: an unknown key in a known section, a key in an unknown section,
             // and an unknown section. None may alter the lines or create an entry.
             ini.DeleteKey("A", "c");
             ini.DeleteKey("Z", "a");
             ini.EraseSection("Z");
         },
         {"[A]", "a=1", "b=2", "", "[B]", "c=3", ""},
         {{"B", "c", "3"}}},
        {"an erased section takes its lines along",
         [](TMemIniData& ini) { ini.EraseSection("a"); },
         {"[B]", "c=3", ""},
         {{"A", "a", nullptr}, {"B", "c", "3"}}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        DataBlock block = DataBlock::fromPlain("[A]\r\na=1\r\nb=2\r\n[B]\r\nc=3\r\n");
        TMemIniData ini(block);
        c.change(ini);
        EXPECT_EQ(stringsOf(ini), c.strings);
        for (const Read& read : c.reads) {
            EXPECT_EQ(ini.ReadString(read.section, read.ident, kMissing),
                      read.expected ? QString::fromLatin1(read.expected) : kMissing)
                << read.section << "/" << read.ident;
        }
        // This holds even for the row that changes nothing, because loading alone has already set
        // the flag.
        EXPECT_TRUE(ini.Modified());
    }
}

TEST(MemIniData, ErasingAFirstSectionUncoversTheNextOfItsName) {
    // The first erase removes only the [A] with k=1, so the lookup then reaches the second [A] and
    // reads 2. The next erase removes that one too and leaves [B], which has no lines.
    DataBlock block = DataBlock::fromPlain("[A]\r\nk=1\r\n[B]\r\n[A]\r\nk=2\r\n");
    TMemIniData ini(block);
    ini.EraseSection("A");
    EXPECT_EQ(ini.ReadString("A", "k", kMissing), QStringLiteral("2"));
    ini.EraseSection("A");
    EXPECT_EQ(stringsOf(ini), QStringList({"[B]", ""}));
}

// A load reads many keys of one section in a row; a change between two reads of the same name
// must still be seen by the second.
TEST(MemIniData, AReadAfterAChangeSeesTheSectionsAsChanged) {
    // `before` and `after` are the results of the same read on either side of `change`, so a
    // result or section position remembered from the first read shows up as a stale value.
    struct ReadAgainCase {
        const char* what;
        QByteArray text;
        const char* section;
        const char* before;  // null: the key is missing
        std::function<void(TMemIniData&)> change;
        const char* after;
    };
    const ReadAgainCase cases[] = {
        {"a section written after a missed read", "[A]\r\nk=1\r\n", "C", nullptr,
         [](TMemIniData& ini) { ini.WriteString("C", "k", "5"); }, "5"},
        {"the first of two sections of a name erased", "[A]\r\nk=1\r\n[B]\r\n[A]\r\nk=2\r\n", "A",
         "1", [](TMemIniData& ini) { ini.EraseSection("A"); }, "2"},
        {"letter case switched on", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "1",
         [](TMemIniData& ini) { ini.SetCaseSensitive(true); }, "2"},
        {"the text replaced", "[A]\r\nk=1\r\n", "A", "1",
         [](TMemIniData& ini) {
             // The new text puts [Z] where [A] used to be. A lookup still using the old position
             // would search [Z] and miss k=7.
             ini.SetStrings({"[Z]", "z=0", "[A]", "k=7"});
         },
         "7"},
        {"everything cleared", "[A]\r\nk=1\r\n", "A", "1", [](TMemIniData& ini) { ini.Clear(); },
         nullptr},
    };
    const auto expected = [](const char* text) {
        return text ? QString::fromLatin1(text) : kMissing;
    };
    for (const ReadAgainCase& c : cases) {
        SCOPED_TRACE(c.what);
        DataBlock block = DataBlock::fromPlain(c.text);
        TMemIniData ini(block);
        const QString section = QString::fromLatin1(c.section);
        // This read has to come before the change. It gives the ini the chance to remember the
        // section, or its absence, and without it the second read could not reveal a stale lookup.
        EXPECT_EQ(ini.ReadString(section, "k", kMissing), expected(c.before));
        c.change(ini);
        EXPECT_EQ(ini.ReadString(section, "k", kMissing), expected(c.after));
    }
}

TEST(MemIniData, LoadingSetsTheModifiedFlagAndNothingClearsIt) {
    DataBlock block = DataBlock::fromPlain("[A]\r\nk=1\r\n");
    TMemIniData ini(block);
    EXPECT_TRUE(ini.Modified());
    // Writing the block back does not reset the flag, so Modified cannot be used to tell whether
    // changes are still unsaved.
    ini.UpdateFile();
    EXPECT_TRUE(ini.Modified());
    // A null block holds no text to load, yet the flag is set for it as well.
    DataBlock null;
    EXPECT_TRUE(TMemIniData(null).Modified());
}

TEST(MemIniData, MatchingIgnoresLetterCaseUntilSwitchedOn) {
    DataBlock block = DataBlock::fromPlain("[Sec]\r\nKey=1\r\n[SEC]\r\nKEY=2\r\nkey=3\r\n");
    TMemIniData ini(block);
    EXPECT_FALSE(ini.GetCaseSensitive());
    // Without regard to case, both headers match and so do the three keys. The first match wins in
    // both steps, so "SEC"/"KEY" also ends at Key=1 in [Sec].
    EXPECT_EQ(ini.ReadString("sec", "key", kMissing), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString("SEC", "KEY", kMissing), QStringLiteral("1"));

    ini.SetCaseSensitive(true);
    EXPECT_TRUE(ini.GetCaseSensitive());
    EXPECT_EQ(ini.ReadString("Sec", "Key", kMissing), QStringLiteral("1"));
    // The exact spelling now selects the second section and, inside it, tells KEY=2 from key=3.
    EXPECT_EQ(ini.ReadString("SEC", "KEY", kMissing), QStringLiteral("2"));
    EXPECT_EQ(ini.ReadString("SEC", "key", kMissing), QStringLiteral("3"));
    EXPECT_EQ(ini.ReadString("sec", "Key", kMissing), kMissing);
    EXPECT_EQ(ini.ReadString("Sec", "KEY", kMissing), kMissing);
    // No header is spelled "sec", so the write opens a third section instead of adding to [Sec] or
    // [SEC]. The earlier two take seven strings in the listing, two lines plus the closing blank
    // and three lines plus the closing blank, so the new one starts at index 7.
    ini.WriteString("sec", "x", "4");
    EXPECT_EQ(stringsOf(ini).mid(7), QStringList({"[sec]", "x=4", ""}));

    // Switching back makes the first section win again: the setting changes how names are
    // compared, not what is stored.
    ini.SetCaseSensitive(false);
    EXPECT_EQ(ini.ReadString("SEC", "KEY", kMissing), QStringLiteral("1"));
}

TEST(MemIniData, ListsNamesLinesAndSections) {
    DataBlock block = DataBlock::fromPlain("[A]\r\nplain\r\nk=1\r\n[B]\r\n[a]\r\nj=2\r\n");
    const TMemIniData ini(block);
    // The old entry shows that the Read calls replace the contents of the list they are given,
    // unlike GetStrings, which appends.
    QStringList strings{"left over"};
    ini.ReadSection("a", strings);
    // "a" finds the first section, [A]. Its line "plain" has no = and therefore counts as a line
    // with an empty name.
    EXPECT_EQ(strings, QStringList({"", "k"}));
    ini.ReadSectionValues("A", strings);
    EXPECT_EQ(strings, QStringList({"plain", "k=1"}));
    ini.ReadSections(strings);
    // Repeated headers are listed once for each section and in their own spelling, so a caller
    // looping over these names can meet [A] twice.
    EXPECT_EQ(strings, QStringList({"A", "B", "a"}));
    ini.ReadSection("missing", strings);
    EXPECT_TRUE(strings.isEmpty());
    strings = QStringList{"left over"};
    // An unknown section still empties the list, so old entries cannot pass for its values.
    ini.ReadSectionValues("missing", strings);
    EXPECT_TRUE(strings.isEmpty());
}

TEST(MemIniData, GetStringsAppendsHeaderLinesAndAnEmptyLine) {
    DataBlock block = DataBlock::fromPlain("[S]\r\nA=1\r\n");
    const TMemIniData ini(block);
    EXPECT_EQ(stringsOf(ini), QStringList({"[S]", "A=1", ""}));
    QStringList strings{"kept"};
    ini.GetStrings(strings);
    EXPECT_EQ(strings, QStringList({"kept", "[S]", "A=1", ""}));
}

TEST(MemIniData, UpdateFileRebuildsTheCallersBlockAndReloadsTheSame) {
    // The input mixes LF line ends, text before the first header, blanks around a name and a
    // value, and an empty section, so the rebuilt text shows what normalizing does: "junk" goes,
    // "k = v " becomes "k= v", and lines end in CR LF.
    DataBlock block = DataBlock::fromPlain("junk\r\n[B]\nplain\nk = v \n[A]\n\n[b]\nx=1\n");
    TMemIniData ini(block);
    ini.WriteString("A", "n", "2");
    ini.UpdateFile();
    const QByteArray text = "[B]\r\nplain\r\nk= v\r\n\r\n[A]\r\nn=2\r\n\r\n[b]\r\nx=1\r\n\r\n";
    EXPECT_EQ(block.plain().toByteArray(), text);
    // The data is followed by a zero byte that its size does not count, so code that reads the
    // block as a C string finds its end.
    EXPECT_EQ(block.whole().constData()[block.whole().size()], '\0');

    const TMemIniData reloaded(block);
    // The blank lines written after the sections are skipped on loading, so saving and reloading
    // does not add more of them.
    EXPECT_EQ(stringsOf(reloaded), stringsOf(ini));
}

TEST(MemIniData, AnEmptyIniRebuildsAnEmptyBlock) {
    DataBlock block;
    TMemIniData ini(block);
    ini.UpdateFile();
    // The block starts out null. An update without sections still gives it contents, of length
    // zero, so null and empty stay distinct.
    EXPECT_FALSE(block.isNull());
    EXPECT_EQ(block.plainSize(), 0);
}

TEST(MemIniData, NullAndEmptyBlocksGiveNoData) {
    DataBlock null;
    DataBlock empty = DataBlock::fromPlain("");
    for (DataBlock* block : {&null, &empty}) {
        const TMemIniData ini(*block);
        QStringList sections{"left over"};
        ini.ReadSections(sections);
        EXPECT_TRUE(sections.isEmpty());
        EXPECT_TRUE(ini.FileName().isEmpty());
        EXPECT_EQ(ini.ReadString("A", "k", kMissing), kMissing);
    }
}

TEST(MemIniData, TheStreamFormReadsTheWholeStreamFromItsStart) {
    QByteArray bytes = "[S]\r\nA=1\r\n";
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // Position 6 lies behind the header and the A of "A=1". Reading from there would find no
    // section, so the value 1 proves that the stream is read from its start.
    stream.seek(6);
    TMemIniData ini(stream);
    EXPECT_EQ(ini.ReadString("S", "A", kMissing), QStringLiteral("1"));
    EXPECT_TRUE(ini.FileName().isEmpty());
    ini.WriteString("S", "B", "2");
    // An ini built from a stream has no caller's block to rebuild, and the bytes behind the stream
    // stay as they were despite the added key.
    ini.UpdateFile();
    EXPECT_EQ(bytes, QByteArray("[S]\r\nA=1\r\n"));
}

TEST(MemIniData, TextIsWindows1252) {
    // In Windows-1252, 0x80 is € and 0x9F is Ÿ. 0x81 has no character assigned and comes through
    // as U+0081, so it can be written back as the same byte.
    DataBlock block = DataBlock::fromPlain("[Caff\xE8]\r\nk=\x80\x9F\x81\r\n");
    TMemIniData ini(block);
    EXPECT_EQ(ini.ReadString(u"CAFFÈ"_qs, "k", kMissing), u"€Ÿ\u0081"_qs);
    // Names match without regard to case beyond ASCII too, so "Caffè" finds the loaded section and
    // "è" later finds "È". Ω has no Windows-1252 byte: it stays intact in memory and turns into
    // "?" only when the block is rebuilt.
    ini.WriteString(u"Caffè"_qs, u"È"_qs, u"Ω"_qs);
    EXPECT_EQ(ini.ReadString(u"caffè"_qs, u"è"_qs, kMissing), u"Ω"_qs);
    ini.UpdateFile();
    EXPECT_EQ(block.plain().toByteArray(),
              QByteArray("[Caff\xE8]\r\nk=\x80\x9F\x81\r\n\xC8=?\r\n\r\n"));
}

TEST(MemIniData, SaveToFileWritesTheWholeText) {
    testing_support::TempDataFolder data;
    DataBlock block = DataBlock::fromPlain("[S]\r\nA=\xE8\r\n");
    const TMemIniData ini(block);
    const QString path = data.filePath(QStringLiteral("Out.ini"));
    ASSERT_TRUE(ini.SaveToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved bytes include the closing blank line of the section, which the loaded text did not
    // have.
    EXPECT_EQ(file.readAll(), QByteArray("[S]\r\nA=\xE8\r\n\r\n"));
    // Missing folders are not created; the failure is reported through the return value.
    EXPECT_FALSE(ini.SaveToFile(data.filePath(QStringLiteral("no/folder/Out.ini"))));
}

}  // namespace
