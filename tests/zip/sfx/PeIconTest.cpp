/*
 * Tests reading the icon out of an extractor program and replacing it in place, on synthetic
 * programs whose resources are known byte for byte. The early tests call the icon functions
 * directly, with good icons, unsuitable icons and damaged programs. The last one goes through the
 * component: an icon is set, the stub prepared, a program written from it, and the icon read back
 * on opening.
 */
#include "zip/sfx/PeIcon.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/support/SyntheticStub.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/sfx/StubRoundTrip.h"
#include "zip/archive/RecordBytes.h"

namespace {

using namespace testing_support;

// Where the synthetic stub's ".rsrc" section header keeps its raw-data offset, and the file
// header its section count.
constexpr qsizetype kRsrcRawOffsetField = 0x80 + 248 + 40 + 20;
// The PE signature stands at 0x80. The section count follows its 4 bytes and the 2 of the machine
// type; the first section header starts 248 bytes after the signature, and ".rsrc" is the second,
// 40 bytes on.
constexpr qsizetype kSectionCountField = 0x80 + 6;

QByteArray program(SyntheticStubOptions options = {}) {
    options.withVersion = false;
    options.size -= 4;
    return syntheticStub(options);
}

// Overwrites a field without changing the length, so later offsets stay valid. A width of 2 writes
// two bytes and other widths write four. The array is taken by value, which leaves the caller's
// copy as it was.
QByteArray patched(QByteArray bytes, qsizetype at, quint32 value, int width) {
    QByteArray field;
    if (width == 2)
        zip::put16(field, value);
    else
        zip::put32(field, value);
    return bytes.replace(at, field.size(), field);
}

TEST(PeIcon, TheStubsIconBecomesAnIconFileThatLoads) {
    struct Row {
        int width;
        int height;
        int bits;
    };
    for (const Row& row : {Row{32, 32, 4}, Row{16, 16, 8}, Row{48, 48, 24}}) {
        SCOPED_TRACE(row.width);
        SyntheticStubOptions options;
        options.iconWidth = row.width;
        options.iconHeight = row.height;
        options.iconBits = row.bits;
        QByteArray icon;
        ASSERT_EQ(zip::StubIcon(program(options), icon), 0);
        // The result must be a complete icon file, with header and directory entry, and not just
        // the image bytes held in the resources.
        EXPECT_EQ(icon, iconFile(row.width, row.height, row.bits,
                                 iconImage(row.width, row.height, row.bits, options.iconFill)));
        // A second opinion from Qt's own ICO reader, so that the expected bytes are not judged
        // only by the helpers that built them.
        const QImage image = QImage::fromData(icon, "ICO");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(row.width, row.height));
    }
}

TEST(PeIcon, ReplacingCopiesOnlyTheImageOfTheSameFormat) {
    const QByteArray stub = program();
    // These options must match what program() ends up using, or the place would describe a
    // different stub than the one compared below.
    const StubIconPlace place = syntheticIconPlace({.withVersion = false, .size = 40 * 1024 - 4});
    const QByteArray other = iconImage(32, 32, 4, '\x11');
    QByteArray cut = iconFile(32, 32, 4, other);
    // The directory entry still promises the full image, so the format matches but the last 10
    // bytes are not there to copy.
    cut.chop(10);
    QByteArray notAnIcon = iconFile(32, 32, 4, other);
    // Byte 2 starts the type field of the file header, where 1 means icon and 2 means cursor.
    notAnIcon[2] = 2;
    // Same width, height and depth but four bytes more, which can't fit the place in the stub
    // since replacing never moves other bytes.
    QByteArray larger = iconFile(32, 32, 4, other + QByteArray(4, '\0'));
    const QByteArray small = iconFile(16, 16, 4, iconImage(16, 16, 4, '\x11'));
    struct Row {
        const char* what;
        QByteArray icon;
        int result;
    };
    // Two images: the second one is the stub's format.
    QByteArray pair;
    // The file header is six bytes: a reserved zero, the type 1 and the number of images.
    zip::put16(pair, 0);
    zip::put16(pair, 1);
    zip::put16(pair, 2);
    const QByteArray smallImage = iconImage(16, 16, 4, '\x22');
    // Skips the six header bytes of each single-image file and takes its 16-byte entry. The small
    // entry also suits smallImage, which differs from the image in small only in its fill.
    const QByteArray entries = small.mid(6, 16) + iconFile(32, 32, 4, other).mid(6, 16);
    pair += entries;
    // Both entries still hold the offset from their single-image file. With two entries the images
    // start at 6 + 32 = 38, so the first offset, at byte 18, becomes 38 and the second, at byte
    // 34, becomes 38 plus the size of the small image.
    pair = patched(pair, 6 + 12, 6 + 32, 4);
    pair = patched(pair, 6 + 16 + 12, 6 + 32 + static_cast<quint32>(smallImage.size()), 4);
    pair += smallImage + other;
    const Row rows[] = {
        {"the same format", iconFile(32, 32, 4, other), 0},
        {"the same format second of two", pair, 0},
        {"16 by 16", small, -zip::kZipIdNoIconFound},
        {"another depth", iconFile(32, 32, 8, iconImage(32, 32, 8, '\x11')),
         -zip::kZipIdNoIconFound},
        {"no icon file", notAnIcon, -zip::kZipIdNoIconFound},
        {"the image cut short", cut, -zip::kZipIdCannotCopyIcon},
        {"another byte size", larger, -zip::kZipIdNoMatchingIcon},
        {"nothing", QByteArray(), -zip::kZipIdNoIconFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QByteArray replaced = stub;
        EXPECT_EQ(zip::ReplaceStubIcon(replaced, row.icon), row.result);
        if (row.result != 0) {
            // A refused icon must leave the stub untouched, with no partial copy.
            EXPECT_EQ(replaced, stub);
            continue;
        }
        // On success only the image bytes differ: the length and what lies before and after the
        // place stay the same.
        EXPECT_EQ(replaced.size(), stub.size());
        EXPECT_EQ(replaced.left(place.offset), stub.left(place.offset));
        EXPECT_EQ(replaced.mid(place.offset, place.size), other);
        EXPECT_EQ(replaced.mid(place.offset + place.size), stub.mid(place.offset + place.size));
    }
}

TEST(PeIcon, BrokenProgramsAreWalkedWithinTheirBytes) {
    const QByteArray stub = program();
    // Read from the section header, so the cut below lands 0x30 bytes into the resource tree
    // wherever the stub puts it.
    const qsizetype rsrcOffset = zip::u32(stub, kRsrcRawOffsetField);
    QByteArray noPe = stub;
    // Spoils the second letter of the "PE" signature and leaves the rest of the program intact.
    noPe[0x81] = 'X';
    struct Row {
        const char* what;
        QByteArray stub;
        int result;
    };
    // Damage that the walk doesn't depend on still gives 0, as with the oversized section.
    // Otherwise the code tells how far the walk came. The count 0xFFFF would need 65535 headers of
    // 40 bytes, far more than the file holds, and byte 60 is where the DOS header keeps the offset
    // of the PE header.
    const Row rows[] = {
        {"whole", stub, 0},
        {"section size past the end", program({.fault = StubFault::RsrcPastEnd}), 0},
        {"a resource loop", program({.fault = StubFault::ResourceLoop}),
         -zip::kZipIdNoIconResources},
        {"icon data past the end", program({.fault = StubFault::IconDataPastEnd}),
         -zip::kZipIdBrowsingResources},
        {"no icons", program({.fault = StubFault::NoIconType}), -zip::kZipIdNoIconResources},
        {"no resource table", program({.fault = StubFault::NoResourceTable}),
         -zip::kZipIdNoResources},
        {"section data past the end", patched(stub, kRsrcRawOffsetField, 0x7FFFFFF0, 4),
         -zip::kZipIdBrowsingResources},
        {"more sections than bytes", patched(stub, kSectionCountField, 0xFFFF, 2),
         -zip::kZipIdReadingSections},
        {"cut inside the tree", stub.left(rsrcOffset + 0x30), -zip::kZipIdBrowsingResources},
        {"no PE signature", noPe, -zip::kZipIdNotAnExe},
        {"a header offset past the end", patched(stub, 60, 0xFFFFFFF0, 4), -zip::kZipIdNotAnExe},
        {"no program", QByteArray(100, 'z'), -zip::kZipIdNotAnExe},
    };
    // Matches the stub's own format, so a failure below comes from the program and not from the
    // icon.
    const QByteArray fixedIcon = iconFile(32, 32, 4, iconImage(32, 32, 4, '\x11'));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QByteArray icon;
        EXPECT_EQ(zip::StubIcon(row.stub, icon), row.result);
        QByteArray replaced = row.stub;
        // Reading and replacing must fail with the same code for the same damage.
        EXPECT_EQ(zip::ReplaceStubIcon(replaced, fixedIcon), row.result);
    }
}

TEST(PeIcon, ThePreparedStubCarriesSFXIconAndOpeningTakesItBack) {
    QTemporaryDir folder;
    const QString stubPath = folder.filePath(QStringLiteral("ZASFX.BIN"));
    QFile file(stubPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(syntheticStub());
    // Closed before use so that the buffered bytes are on disk when the stub is read by path.
    file.close();
    const QByteArray other = iconImage(32, 32, 4, '\x11');
    struct Row {
        const char* what;
        QByteArray icon;
        int result;
    };
    const Row rows[] = {
        {"32 by 32", iconFile(32, 32, 4, other), 0},
        {"16 by 16", iconFile(16, 16, 4, iconImage(16, 16, 4, '\x11')), -zip::kZipIdNoIconFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WorkerArchiver writer;
        writer.SetSFXPath(stubPath);
        writer.SetSFXIcon(row.icon);
        // An operation has to run first, as that is when the worker takes over the component's
        // settings; PrepareStub is then called on the worker directly.
        ASSERT_EQ(writer.List(), 0);
        EXPECT_EQ(writer.worker().PrepareStub(), row.result);
        const QByteArray stub = writer.worker().TakeStub();
        if (row.result != 0) {
            // After a refused icon no stub may be handed out, not even one with its former icon,
            // and the reason is reported exactly once under its positive identifier.
            EXPECT_TRUE(stub.isEmpty());
            EXPECT_EQ(writer.reported(-row.result), 1);
            continue;
        }
        const QString exe = folder.filePath(QStringLiteral("a.exe"));
        ASSERT_TRUE(writeProgram(exe, stub));
        WorkerArchiver reader;
        reader.SetZipFileName(exe);
        EXPECT_EQ(reader.Count(), 2);
        // The reader knows only the written program, so the equal bytes show that the icon file is
        // rebuilt from the resources in full.
        EXPECT_EQ(reader.SFXIcon(), row.icon);
    }
}

}  // namespace
