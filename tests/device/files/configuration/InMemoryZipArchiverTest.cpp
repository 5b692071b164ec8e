/*
 * Checks the in-memory zip archiver by driving it through the sequence of naming an archive,
 * setting a password and extracting an entry. One row succeeds, and the others each change a
 * single condition, so a refusal can be traced to that condition. The result, the stream and the
 * recorded calls are compared for every row.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/InMemoryZipArchiver.h"

namespace {

using testing_support::InMemoryZipArchiver;

const QString kArchive = QStringLiteral("/data/Resources.zip");

// The stand-in answers as the zip component does: bytes only when exactly the one entry was
// extracted, with the stream then holding them; otherwise nothing and an empty stream.
TEST(InMemoryZipArchiver, ExtractsOnlyANamedEntryOfTheOpenArchiveWithItsPassword) {
    const struct {
        const char* name;
        QString archive;
        QString password;
        QString entry;
        // True makes the archiver busy only during SetZipFileName, not during the extraction.
        bool busyWhenNamed;
        std::optional<QByteArray> extracted;
    } cases[] = {
        {"extracted", kArchive, QStringLiteral("secret"), QStringLiteral("A.hcf"), false,
         QByteArray("[A]")},
        {"wrong password", kArchive, QStringLiteral("other"), QStringLiteral("A.hcf"), false,
         std::nullopt},
        {"unknown entry", kArchive, QStringLiteral("secret"), QStringLiteral("B.hcf"), false,
         std::nullopt},
        {"unknown archive", QStringLiteral("/data/Other.zip"), QStringLiteral("secret"),
         QStringLiteral("A.hcf"), false, std::nullopt},
        {"named while busy", kArchive, QStringLiteral("secret"), QStringLiteral("A.hcf"), true,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryZipArchiver zip;
        zip.addArchive(kArchive, {{QStringLiteral("A.hcf"), QByteArray("[A]")}},
                       QStringLiteral("secret"));
        zip.setBusy(c.busyWhenNamed);
        zip.SetZipFileName(c.archive);
        // Cleared before the password and the extraction, so the empty result of the busy row
        // stems from the name given while busy.
        zip.setBusy(false);
        zip.SetPassword(c.password);

        EXPECT_EQ(zip.ExtractFileToStream(c.entry), c.extracted);
        EXPECT_EQ(zip.GetZipStream(), c.extracted.value_or(QByteArray()));
        // Refused calls are recorded too, in order and with their arguments; addArchive and
        // setBusy leave no trace in the list.
        EXPECT_EQ(zip.calls(),
                  (QStringList{QStringLiteral("SetZipFileName(%1)").arg(c.archive),
                               QStringLiteral("SetPassword(%1)").arg(c.password),
                               QStringLiteral("ExtractFileToStream(%1)").arg(c.entry)}));
    }
}

}  // namespace
