/*
 * Checks the catalogue maker from source text to encrypted file: the accepted text is decrypted
 * again and compared byte for byte, and the refused texts must give an exact error and leave no
 * file.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "tests/support/TempDataFolder.h"
#include "tools/mkcatalog/CatalogueMaker.h"

namespace {

TEST(CatalogueMaker, WritesWindows1252WithCrLfEncrypted) {
    testing_support::TempDataFolder folder;
    const QString target = folder.filePath(QStringLiteral("Header.clf"));
    QString error;
    // The source is UTF-8 with bare line feeds. The two bytes C3 AB must come out as the single
    // byte EB, and each LF as CR LF, the empty last line included.
    ASSERT_TRUE(mkcatalog::makeCatalogue(
        "; demo\n[Citro\xc3\xabn]\nC 1.6=Zul313N <@:Std.tap:@>\r\n\n", target, error))
        << error.toStdString();
    DataBlock block;
    ASSERT_TRUE(DecryptFileToMemory(target, block));
    EXPECT_EQ(block.plain(),
              QByteArrayView("; demo\r\n[Citro\xebn]\r\nC 1.6=Zul313N <@:Std.tap:@>\r\n\r\n"));
}

TEST(CatalogueMaker, RefusesWhatIsNoCatalogueLineNamingTheLineAndWritesNothing) {
    const struct {
        const char* source;
        const char* error;
    } rows[] = {
        {"[A]\nk=v\njust words\n", "line 3: neither a header, a key=value entry nor a comment"},
        {"[A]\nk=Zul313N \xe2\x86\x92 x\n", "line 2: U+2192 is not in Windows-1252"},
        {"[\xe6\x97\xa5]\n", "line 1: U+65E5 is not in Windows-1252"},
    };
    for (const auto& row : rows) {
        // Each row gets its own folder, so a file written for one row cannot affect the check of
        // another.
        testing_support::TempDataFolder folder;
        const QString target = folder.filePath(QStringLiteral("Header.clf"));
        QString error;
        EXPECT_FALSE(mkcatalog::makeCatalogue(row.source, target, error)) << row.source;
        EXPECT_EQ(error.toStdString(), row.error);
        EXPECT_FALSE(QFile::exists(target));
    }
}

}  // namespace
