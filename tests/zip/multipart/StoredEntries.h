#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QStringList>

#include "tests/zip/StoredArchive.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/archive/HeaderRecord.h"
#include "zip/archive/ZipFile.h"

namespace testing_support {

// Every entry of an archive as "name=stored bytes in hex", each local header checked on the way:
// two archives holding the same entries byte for byte give equal lists.
inline QStringList storedEntriesOf(const QString& name) {
    WorkerArchiver reader;
    reader.SetZipFileName(name);
    QStringList entries;
    zip::TZAZipFile& archive = reader.worker().CentralDir().Archive();
    EXPECT_TRUE(archive.Open(0x20));
    for (int index = 0; index < archive.EntryCount(); ++index) {
        zip::TZAIRec& record = *archive.Entry(index);
        EXPECT_EQ(record.CheckLocalHeader(), 0);
        QByteArray data(static_cast<int>(record.CompressedSize()), '\0');
        archive.Read(data.data(), data.size());
        entries << record.FileName() + QLatin1Char('=') + QString::fromLatin1(data.toHex());
    }
    return entries;
}

// What storedEntriesOf lists for an archive that holds `members` stored, in their order, the
// names with the component's backslashes.
inline QStringList storedEntriesFor(const std::vector<zipbytes::Member>& members) {
    QStringList entries;
    for (const zipbytes::Member& member : members)
        entries << QString::fromLatin1(member.name).replace('/', '\\') + QLatin1Char('=') +
                       QString::fromLatin1(member.data.toHex());
    return entries;
}

}  // namespace testing_support
