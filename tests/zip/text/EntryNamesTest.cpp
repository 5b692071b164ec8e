/*
 * Pins down how entry names are escaped, cleaned, judged, hashed and stored. The first tests call
 * free functions on tables of names. The later ones build a TZAIRec over a RecordOwnerDouble,
 * which supplies the wanted encoding and the names of other entries, then set names, comments or
 * dates and inspect what the record holds. The setters return 0 or a negative code, and a refused
 * change must leave the record as it was.
 */
#include "zip/text/EntryNames.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/zip/RecordOwnerDouble.h"
#include "zip/archive/ExtraField.h"
#include "zip/archive/HeaderRecord.h"

namespace {

using namespace zip;
using testing_support::RecordOwnerDouble;

// An escaped character becomes #$ and two upper-case hex digits of its code: * is 0x2A and gives
// #$2A, a tab gives #$09. The double quote and é pass unchanged.
TEST(EntryNames, HeaderFormEscapesWhatArchiveNamesCannotHold) {
    const struct {
        QString name;
        QString form;
    } rows[] = {
        {QStringLiteral("dir\\a.txt"), QStringLiteral("dir/a.txt")},
        {QStringLiteral("it's"), QStringLiteral("it#$27s")},
        {QStringLiteral("a*b?c:d<e>f|g"), QStringLiteral("a#$2Ab#$3Fc#$3Ad#$3Ce#$3Ef#$7Cg")},
        {QStringLiteral("tab\there\x1F"), QStringLiteral("tab#$09here#$1F")},
        {QStringLiteral("say \"hi\""), QStringLiteral("say \"hi\"")},
        {QString::fromUtf8("café"), QString::fromUtf8("café")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ToHeaderForm(row.name), row.form) << row.name.toStdString();
}

TEST(EntryNames, CleanNameStripsDrivesAndFolders) {
    const QString long259 = QString(259, QLatin1Char('x'));
    // A drive, or a server with its share, is stripped; with addDirNames off the folders go too,
    // so C:\dir\a.txt becomes dir\a.txt or a.txt. A share with nothing behind it leaves no name
    // and fails, the one row that also gives a trace.
    const struct {
        QString name;
        bool addDirNames;
        int result;
        QString cleaned;
        int traces;
    } rows[] = {
        {QStringLiteral("C:\\dir\\a.txt"), true, 0, QStringLiteral("dir\\a.txt"), 0},
        {QStringLiteral("C:\\dir\\a.txt"), false, 0, QStringLiteral("a.txt"), 0},
        {QStringLiteral("c:a.txt"), true, 0, QStringLiteral("a.txt"), 0},
        {QStringLiteral("\\\\server\\share\\dir\\a.txt"), true, 0, QStringLiteral("dir\\a.txt"), 0},
        {QStringLiteral("//server/share/a.txt"), true, 0, QStringLiteral("a.txt"), 0},
        {QStringLiteral("\\\\server\\share"), true, -10309, {}, 1},
        {QStringLiteral(".\\dir/a.txt"), true, 0, QStringLiteral("dir\\a.txt"), 0},
        // Without "/" a name is one run of characters, at most 255 long.
        {long259.left(255), true, 0, long259.left(255), 0},
        {long259.left(256), true, -10309, {}, 0},
        {QStringLiteral("C:\\") + long259 + QStringLiteral("xyz"), true, -10309, {}, 0},
        {QStringLiteral("a?.txt"), true, -10309, {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.left(40).toStdString());
        QStringList traces;
        QString name = row.name;
        EXPECT_EQ(CleanName(name, row.addDirNames, [&](const QString& t) { traces << t; }),
                  row.result);
        // The name is changed in place, so a failure must leave what the caller passed in and not
        // a half-stripped form.
        EXPECT_EQ(name, row.result == 0 ? row.cleaned : row.name);
        EXPECT_EQ(traces.size(), row.traces);
    }
}

TEST(EntryNames, NamingRules) {
    const QString x255 = QString(255, QLatin1Char('x'));
    const struct {
        QString name;
        bool invalid;
    } rows[] = {
        {{}, true},
        {QStringLiteral("a"), false},
        {QStringLiteral(".a"), true},
        {QStringLiteral(" a"), true},
        {QStringLiteral("\\a"), true},
        {QStringLiteral("a\x19"), true},
        {QStringLiteral("a\x1A"), false},
        {QStringLiteral("a:b"), true},
        {QStringLiteral("a*"), true},
        {QStringLiteral("a\""), false},
        {QStringLiteral("a /b"), true},
        {QStringLiteral("a/ b"), true},
        {QStringLiteral("a//b"), true},
        {QStringLiteral("a/.b"), true},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a/"), false},
        {QStringLiteral("a."), true},
        {QStringLiteral("a.\\b"), true},
        {QStringLiteral("a.b"), false},
        {QStringLiteral("a "), true},
        {x255, false},
        {x255 + QLatin1Char('x'), true},
        {x255.left(254) + QStringLiteral("/b"), false},
        {x255 + QStringLiteral("/b"), true},
        {QString(200, QLatin1Char('y')) + QLatin1Char('/') + QString(58, QLatin1Char('y')), false},
        {QString(200, QLatin1Char('y')) + QLatin1Char('/') + QString(59, QLatin1Char('y')), true},
    };
    for (const auto& row : rows) {
        const QString shown = row.name.size() > 20 ? QString::number(row.name.size()) : row.name;
        EXPECT_EQ(IsInvalidName(row.name), row.invalid) << shown.toStdString();
    }
}

TEST(EntryNames, HashTheUnitsAsTheyAre) {
    // The values follow h = h * 16 + unit: a is 0x61, and b makes it 0x610 + 0x62 = 0x672. The top
    // four bits are folded back in: at the seventh letter of the last name 0x6789ABC7 becomes
    // 0x0789ABA7. Case is kept, so dir and DIR differ, and é enters as 0xE9.
    const struct {
        QString name;
        quint32 hash;
    } rows[] = {
        {{}, 0},
        {QStringLiteral("a"), 0x61},
        {QStringLiteral("ab"), 0x672},
        {QStringLiteral("dir\\file.txt"), 0xA98D934},
        {QStringLiteral("DIR\\file.txt"), 0xCAAD934},
        {QString::fromUtf8("café"), 0x69849},
        {QStringLiteral("abcdefghijklmnop"), 0xBB9A310},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NameHash(row.name), row.hash) << row.name.toStdString();
}

TEST(EntryNames, NewNamesAreStoredByTheWantedEncoding) {
    using E = TZAEncodingOpts;
    const QString cafe = QString::fromUtf8("café");
    const QString naive = QString::fromUtf8("naïve");
    // ASCII names are stored alike under the four encodings tried and report zeoOEM. For é, OEM
    // has 0x82, UTF-8 has C3 A9, and zeoNone stores E9. Auto keeps OEM bytes and adds a Unicode
    // path block when the name alone needs it, but turns to UTF-8 when name and comment both do.
    const struct {
        E encodeAs;
        QString name;
        QString comment;
        QByteArray storedName;
        QByteArray storedComment;
        bool utf8Flag;
        // 0x0B1E has the same 30 in its low byte; the high byte is set in the zeoNone row alone.
        quint16 madeBy;
        bool pathBlock;
        bool commentBlock;
        E encoded;
    } rows[] = {
        {E::zeoAuto, QStringLiteral("d\\a.txt"), QStringLiteral("c"), "d/a.txt", "c", false, 30,
         false, false, E::zeoOEM},
        {E::zeoNone, QStringLiteral("a.txt"), {}, "a.txt", {}, false, 30, false, false, E::zeoOEM},
        {E::zeoUTF8, QStringLiteral("a.txt"), {}, "a.txt", {}, false, 30, false, false, E::zeoOEM},
        {E::zeoUPath, QStringLiteral("a.txt"), {}, "a.txt", {}, false, 30, false, false, E::zeoOEM},
        {E::zeoAuto, cafe, {}, "caf\x82", {}, false, 30, true, false, E::zeoUPath},
        {E::zeoAuto, cafe, naive, "caf\xC3\xA9", "na\xC3\xAFve", true, 30, false, false,
         E::zeoUTF8},
        {E::zeoUTF8, cafe, {}, "caf\xC3\xA9", {}, true, 30, false, false, E::zeoUTF8},
        {E::zeoUPath, cafe, naive, "caf\x82", "na\x8Bve", false, 30, true, true, E::zeoUPath},
        {E::zeoNone, cafe, {}, "caf\xE9", {}, false, 0x0B1E, false, false, E::zeoNone},
        {E::zeoOEM, cafe, naive, "caf\x82", "na\x8Bve", false, 30, false, false, E::zeoOEM},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(static_cast<int>(row.encodeAs))
                         .arg(row.name)
                         .toStdString());
        RecordOwnerDouble owner;
        owner.encodeAs = row.encodeAs;
        TZAIRec record(owner);
        ASSERT_EQ(record.SetNameAndComment(row.name, row.comment), 0);
        EXPECT_EQ(record.HeaderName(), row.storedName);
        EXPECT_EQ(record.StoredComment(), row.storedComment);
        EXPECT_EQ((record.Flag() & 0x800) != 0, row.utf8Flag);
        EXPECT_EQ(record.VersionMadeBy(), row.madeBy);
        EXPECT_EQ(FindExtraTag(record.ExtraField(), kTagUnicodePath).found, row.pathBlock);
        EXPECT_EQ(FindExtraTag(record.ExtraField(), kTagUnicodeComment).found, row.commentBlock);
        EXPECT_TRUE(record.TestStatusBit(zsbDirty));
        EXPECT_EQ(record.Encoded(), row.encoded);
        // Reading undoes the storing: d/a.txt in the header comes back as d\a.txt.
        EXPECT_EQ(record.FileName(),
                  QString(row.name).replace(QLatin1Char('/'), QLatin1Char('\\')));
        EXPECT_EQ(record.FileComment(), row.comment);
    }
}

TEST(EntryNames, ChangesThatCannotBeStoredChangeNothing) {
    RecordOwnerDouble owner;
    owner.addOptions.include(TZAAddOptsEnum::AddDirNames);
    TZAIRec record(owner);
    ASSERT_EQ(record.SetNameAndComment(QStringLiteral("dir\\"), QStringLiteral("note")), 0);
    // The folder is stored as dir/, four bytes, which is the 4 in the length sums below.
    const QByteArray name = record.HeaderName();

    // OTHER.txt must collide with this name, so duplicates are found regardless of case.
    owner.otherNames << QStringLiteral("other.txt");
    const struct {
        const char* name;
        std::function<int()> change;
        int result;
    } rows[] = {
        {"duplicate", [&] { return record.SetNameAndComment(QStringLiteral("OTHER.txt"), {}); },
         -11309},
        {"too long together",
         [&] { return record.SetFileComment(QString(65534 - 4 + 1, QLatin1Char('c'))); }, -11307},
        {"folder to file", [&] { return record.SetFileName(QStringLiteral("file")); }, -11312},
        {"260 characters",
         [&] { return record.SetFileName(QString(259, QLatin1Char('d')) + QLatin1Char('\\')); },
         -10309},
        {"invalid date", [&] { return record.SetDosDateTime(0); }, -10144},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Naming the record sets this bit, so it is cleared first to show what the change itself
        // does.
        record.ClearStatusBit(zsbDirty);
        EXPECT_EQ(row.change(), row.result);
        EXPECT_EQ(record.HeaderName(), name);
        EXPECT_EQ(record.FileComment(), QStringLiteral("note"));
        EXPECT_FALSE(record.TestStatusBit(zsbDirty));
    }
    // Name and comment share 65534 bytes: 4 + 65530 fits, and one letter more gave -11307 above.
    // This has to follow the loop because it replaces the note expected there.
    EXPECT_EQ(record.SetFileComment(QString(65534 - 4, QLatin1Char('c'))), 0);

    // Bit 0 of a ZIP entry's flag means encrypted. The date change is then refused, and the same
    // value passes once the bit is clear.
    record.SetFlag(1);
    EXPECT_EQ(record.SetDosDateTime(0x50210000), -11310);
    record.SetFlag(0);
    EXPECT_EQ(record.SetDosDateTime(0x50210000), 0);
    EXPECT_EQ(record.DateTime(), 0x50210000u);
}

}  // namespace
