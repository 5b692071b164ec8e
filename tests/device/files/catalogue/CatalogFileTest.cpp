/*
 * Checks how a catalogue in ini form becomes the tree of brands and entries, how a catalogue file
 * is read from disk, and which names the model and customer tables return. The tree tests take one
 * path: ini text goes into a TMemIniData, buildCatalogTree() turns it into nodes under the given
 * options, and most tests flatten the nodes into lines for a single string comparison. The file
 * test instead writes real encrypted files into a temporary folder, since size and file type
 * decide there whether anything is read.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QtEndian>
#include <map>
#include <ostream>

#include <sys/stat.h>
#include <QTemporaryDir>

#include "device/files/catalogue/CatalogFile.h"
#include "device/files/ini/MemIniData.h"
#include "tests/device/EncryptedStreams.h"

namespace {

// Passed to the tree as text27, and also expected back as the notice for an entry without
// firmware.
const QString kText27 = QStringLiteral("NO FIRMWARE");
const QString kText28 = QStringLiteral("Zul312N (4-6 cyl)");

// The bytes and the buffer die when this returns, so the tests rely on TMemIniData taking in the
// whole text in its constructor.
std::unique_ptr<TMemIniData> iniOf(const char* text) {
    QByteArray bytes(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return std::make_unique<TMemIniData>(buffer);
}

// Builds the start of a PNG: 8 signature bytes, a chunk length of 13, "IHDR", then width, height
// and five more bytes, where 4 + 4 + 5 = 13. The width starts at byte 16, the height at byte 20,
// and the result is 29 bytes long. The explicit lengths 16 and 5 are needed because the literals
// contain zero bytes.
QByteArray pngHeader(quint32 width, quint32 height) {
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    char size[8];
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    png.append(size, 8);
    png.append("\x08\x06\0\0\0", 5);
    return png;
}

// One string with line breaks lets gtest report a mismatch as a line-by-line difference.
std::string joined(const QStringList& lines) {
    return lines.join(u'\n').toStdString();
}

// The tree as lines: brands as they are, entries indented by two blanks, "*" after a caption
// that shows a logo.
std::string linesOf(const CatalogTree& tree) {
    QStringList lines;
    for (const CatalogBrandNode& brand : tree.brands) {
        lines << brand.caption + (brand.logo.isEmpty() ? QString() : QStringLiteral("*"));
        for (const CatalogEntryNode& entry : brand.entries)
            lines << QStringLiteral("  ") + entry.caption +
                         (entry.showsLogo ? QStringLiteral("*") : QString());
    }
    return joined(lines);
}

// Builds the expected line of an entry: the key is padded with blanks to `width`, then the arrow
// and the value follow. The rows use 54 for the TAP catalogue and 55 for OBD. Key "A1" at 54 gets
// 52 blanks. leftJustified() does not cut a longer key.
QString entry(const char* key, const char* value, int width = 54) {
    return QStringLiteral("  ") + QString::fromLatin1(key).leftJustified(width, u' ') +
           QStringLiteral("-> ") + QString::fromLatin1(value);
}

// One catalogue text with its options and the lines it must give. A model of -1 filters nothing.
// The customer is a code of CustomerSectionNames(): 5 takes the replacement names from [QUARNEL],
// 1 from [PELLA VISTO].
struct TreeCase {
    const char* what;
    const char* text;
    CatalogKind kind;
    int model;
    int customer;
    int edition;
    QStringList expected;

    // Makes gtest show the description of a failing row instead of its raw bytes.
    friend void PrintTo(const TreeCase& row, std::ostream* os) { *os << row.what; }
};

class CatalogTreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(CatalogTreeTest, BuildsTheTreeTheUserSees) {
    const TreeCase& row = GetParam();
    const auto ini = iniOf(row.text);
    // No logo source is set here, so none of the rows expects a "*".
    CatalogTreeOptions options;
    options.kind = row.kind;
    options.modelIndex = row.model;
    options.customerCode = row.customer;
    options.edition = row.edition;
    options.text27 = kText27;
    options.text28 = kText28;
    EXPECT_EQ(linesOf(buildCatalogTree(*ini, options)), joined(row.expected)) << row.what;
}

// Shared by the three filter rows. Model 4 keeps A1, model 5 keeps A1 and A2, and model 3 keeps
// A4, whose Zul313N follows the "#". A3 also mentions Zul313N, but inside <@: :@>, so model 3
// leaves it out. Bressan has no match in these rows and disappears as a brand.
const char kFilterFile[] =
    "[Alvora]\n"
    "A1=Zul315N-01 <@:Std.tap:@>\n"
    "A2=Zul315N-3H\n"
    "A3=Zul307N-01 <@:Zul313N.tap:@>\n"
    "A4=Zul312N #Zul313N\n"
    "[Bressan]\n"
    "B1=Zul308N-01\n";

// In the customer names row the kept tail starts one character before the plus: "Zul281-01 + 2
// ECU" gives "QN-281" and " + 2 ECU", while "Zul281-01+x" gives "QN-281" and "1+x". A name without
// a row in the customer's section leaves the value empty. Tests are named by index because the
// descriptions contain characters gtest does not accept in names, so inserting a row renames those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogTreeTest,
    testing::Values(
        TreeCase{"no filter: brands and entries sorted, keys walked from the last",
                 "[Corvel]\nz=Zul313N\nb=Zul307N-01\n[Alvora]\nk=Zul308N-01\n",
                 CatalogKind::Tap,
                 -1,
                 0,
                 0,
                 {"Alvora", entry("k", "Zul308N-01"), "Corvel", entry("b", "Zul307N-01"),
                  entry("z", "Zul313N")}},
        TreeCase{"sort ignores letter case, ties by the exact text",
                 "[bravo]\nx=a\n[Alfa]\nx=a\n[alfa]\nx=a\n[ALFA]\nx=a\n",
                 CatalogKind::Obd,
                 -1,
                 0,
                 0,
                 {"ALFA", entry("x", "a", 55), "Alfa", entry("x", "a", 55), "alfa",
                  entry("x", "a", 55), "bravo", entry("x", "a", 55)}},
        TreeCase{"customer sections, an empty brand and a filtered-out brand are left out",
                 "[FILES ZUL]\nZul313N=Z\n[PELLA VISTO]\nZul313N=P\n[TXV]\nZul313N=T\n"
                 "[QUARNEL]\nZul313N=Q\n[Empty]\n[Corvel]\nc=Zul307N\n[Alvora]\na=Zul313N\n"
                 "[FILES ZUL 2]\nx=Zul313N\n",
                 CatalogKind::Tap,
                 3,
                 0,
                 0,
                 {"Alvora", entry("a", "Zul313N"), "FILES ZUL 2", entry("x", "Zul313N")}},
        TreeCase{"Zul315N hides the -3H entries; the reference is not seen, the hidden part is",
                 kFilterFile,
                 CatalogKind::Tap,
                 4,
                 0,
                 0,
                 {"Alvora", entry("A1", "Zul315N-01")}},
        TreeCase{"Zul315N-3H also lists every Zul315N entry",
                 kFilterFile,
                 CatalogKind::Tap,
                 5,
                 0,
                 0,
                 {"Alvora", entry("A1", "Zul315N-01"), entry("A2", "Zul315N-3H")}},
        TreeCase{"a model named after # passes, one inside the reference does not",
                 kFilterFile,
                 CatalogKind::Tap,
                 3,
                 0,
                 0,
                 {"Alvora", entry("A4", "Zul312N")}},
        TreeCase{"Zul312N is captioned by text 28 on the TAP catalogue only",
                 "[Zul312N]\nFour=Zul312N #4\n",
                 CatalogKind::Tap,
                 -1,
                 0,
                 0,
                 {kText28, entry("Four", "Zul312N")}},
        TreeCase{"entries with # are TAP-only",
                 "[Zul312N]\nFour=Zul312N #4\nPlain=Zul281-01\n",
                 CatalogKind::Obd,
                 -1,
                 0,
                 0,
                 {"Zul312N", entry("Plain", "Zul281-01", 55)}},
        TreeCase{"long keys are not cut and get no blanks",
                 "[A]\n"
                 "K123456789012345678901234567890123456789012345678901234567=v\n"
                 "K12345678901234567890123456789012345678901234567890123=w\n",
                 CatalogKind::Tap,
                 -1,
                 0,
                 0,
                 {"A", "  K12345678901234567890123456789012345678901234567890123-> w",
                  "  K123456789012345678901234567890123456789012345678901234567-> v"}},
        TreeCase{"customer names: with a tail, without, and without a row",
                 "[QUARNEL]\nZul281-01=QN-281\nZul283-01=QN-283\n"
                 "[A]\nt=Zul281-01 + 2 ECU\nn=Zul283-01\nr=Zul282-01\nh=Zul281-01+x\n",
                 CatalogKind::Obd,
                 -1,
                 5,
                 2,
                 {"A", entry("h", "QN-2811+x", 55), entry("n", "QN-283", 55), entry("r", "", 55),
                  entry("t", "QN-281 + 2 ECU", 55)}},
        TreeCase{"the TAP catalogue is translated only for the kit's edition",
                 "[PELLA VISTO]\nZul313N=QELT300\n[A]\nt=Zul313N\n",
                 CatalogKind::Tap,
                 -1,
                 1,
                 0,
                 {"A", entry("t", "Zul313N")}},
        TreeCase{"the kit's edition translates the TAP catalogue",
                 "[PELLA VISTO]\nZul313N=QELT300\n[A]\nt=Zul313N\n",
                 CatalogKind::Tap,
                 -1,
                 1,
                 1,
                 {"A", entry("t", "QELT300")}},
        TreeCase{"an entry without firmware keeps its key alone",
                 "[A]\nnone=NO FIRMWARE #3 <@:x:@>\nmissing\n",
                 CatalogKind::Tap,
                 -1,
                 0,
                 0,
                 {"A", "  ", "  none"}}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::to_string(info.index); });

// The three notices belong to a, to c despite its "#4", and to d, which has no "=" at all. Entry b
// names a firmware and adds none.
TEST(CatalogTree, EntriesWithoutFirmwareGiveOneNoticeEachInWalkingOrder) {
    const auto ini = iniOf("[A]\na=NO FIRMWARE\nb=Zul313N\nc=NO FIRMWARE #4\n[B]\nd\n");
    CatalogTreeOptions options;
    options.text27 = kText27;
    EXPECT_EQ(buildCatalogTree(*ini, options).notices, QStringList({kText27, kText27, kText27}));
}

// Each brand but the first fails in its own way: a wrong size, bytes that are no PNG, a header cut
// after 20 bytes and so before its height, and no picture at all.
TEST(CatalogTree, OnlyAFiftyPixelSquarePngIsALogo) {
    const std::map<QString, QByteArray> logos{
        {QStringLiteral("ALVORA"), pngHeader(50, 50)},
        {QStringLiteral("BRESSAN"), pngHeader(48, 48)},
        {QStringLiteral("CORVEL"), QByteArray("BM not a png at all, but long enough")},
        {QStringLiteral("DARNSEY"), pngHeader(50, 50).left(20)},
    };
    const auto ini = iniOf(
        "[Alvora]\na=x\nn=NO FIRMWARE\n[Bressan]\nb=x\n[Corvel]\nc=x\n[Darnsey]\nd=x\n"
        "[Estrava]\ne=x\n");
    CatalogTreeOptions options;
    options.kind = CatalogKind::Obd;
    options.text27 = kText27;
    QStringList asked;
    // Records each request, which shows that the name is asked for in capitals, once per brand and
    // in the sorted order. It captures locals by reference, so the options must not outlive them.
    options.logo = [&](const QString& name) {
        asked << name;
        const auto found = logos.find(name);
        return found == logos.end() ? QByteArray() : found->second;
    };
    // Entry n has no firmware, so it shows no logo although its brand has one.
    EXPECT_EQ(linesOf(buildCatalogTree(*ini, options)),
              joined({"Alvora*", entry("a", "x", 55) + "*", "  n", "Bressan", entry("b", "x", 55),
                      "Corvel", entry("c", "x", 55), "Darnsey", entry("d", "x", 55), "Estrava",
                      entry("e", "x", 55)}));
    EXPECT_EQ(asked, QStringList({"ALVORA", "BRESSAN", "CORVEL", "DARNSEY", "ESTRAVA"}));
}

TEST(CatalogTree, DuplicateSectionsGiveDuplicateBrands) {
    const auto ini = iniOf("[A]\na=x\n[A]\nb=y\n");
    const CatalogTree tree = buildCatalogTree(*ini, CatalogTreeOptions{});
    // Fatal, since the next line indexes both brands.
    ASSERT_EQ(tree.brands.size(), 2u);
    EXPECT_EQ(tree.brands[0].caption, tree.brands[1].caption);
}

TEST(CatalogFile, IsReadUpToItsCapAndRefusedUnreadPastItOrWhenNotAFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("HeaderTAP.clf"));
    const QByteArray plain("[FIAT]\r\nPanda=1\r\n");
    // Here 0 is a marker for the unstretched length, the data offset plus the plain bytes, and not
    // an empty file. The other two sizes sit on the cap, which is still accepted, and one byte
    // past it.
    for (const qint64 size : {qint64(0), kMaxCatalogFileSize, kMaxCatalogFileSize + 1}) {
        SCOPED_TRACE(size);
        const qint64 stretched = size == 0 ? kEncryptedFileDataOffset + plain.size() : size;
        ASSERT_TRUE(testing_support::writeEncryptedFile(path, plain, stretched));
        const auto ini = readCatalogFile(path);
        ASSERT_EQ(ini != nullptr, size <= kMaxCatalogFileSize);
        if (ini) {
            // Compares just the first character, so the test does not fix what may follow it in a
            // stretched file.
            EXPECT_TRUE(ini->ReadString(QStringLiteral("FIAT"), QStringLiteral("Panda"), {})
                            .startsWith(QLatin1Char('1')));
        }
    }
    const QString fifo = folder.filePath(QStringLiteral("HeaderEMU.clf"));
    // A named pipe has no writer here, so an ordinary blocking open for reading would hang. The
    // reader has to refuse it by its type, and a regression would show as a test that never ends.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(readCatalogFile(fifo), nullptr);
}

// Covers both ends of the TAP table and the indices just outside it, -1 and 10, which give an
// empty name instead of failing.
TEST(CatalogTables, ModelAndCustomerSectionNames) {
    const struct {
        CatalogKind kind;
        int index;
        const char* name;
    } models[] = {
        {CatalogKind::Tap, 0, "Zul307N"},
        {CatalogKind::Tap, 5, "Zul315N-3H"},
        {CatalogKind::Tap, 9, "TAP_CAN_HALL"},
        {CatalogKind::Obd, 3, "Zul285"},
        {CatalogKind::Obd, 4, "#DEV1"},
        {CatalogKind::Pressure, 1, "741300007"},
        {CatalogKind::Gauge, 0, "741367000"},
        {CatalogKind::Gauge, 9, "#DEV8"},
        {CatalogKind::Tap, 10, ""},
        {CatalogKind::Tap, -1, ""},
        {static_cast<CatalogKind>(0), 0, ""},
    };
    for (const auto& row : models)
        EXPECT_EQ(CatalogModelNames(row.kind, row.index), QString::fromLatin1(row.name))
            << static_cast<int>(row.kind) << " " << row.index;
    // Codes 2 and 16 have no name of their own and come back as their digits, whereas -1 and 18
    // lie outside the table and give an empty string.
    const std::pair<int, const char*> customers[] = {
        {0, "FILES ZUL"}, {1, "PELLA VISTO"}, {2, "2"}, {5, "QUARNEL"},
        {16, "16"},       {17, "TXV"},        {18, ""}, {-1, ""},
    };
    for (const auto& [code, name] : customers)
        EXPECT_EQ(CustomerSectionNames(code), QString::fromLatin1(name)) << code;
}

}  // namespace
