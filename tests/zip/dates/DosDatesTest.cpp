/*
 * Checks the conversions between packed DOS date-times and UTC instants in both directions, and
 * the reading of a file's write time as such a value. The helpers build a packed value and a UTC
 * instant from the same calendar fields, and the expected instants are shifted by the zone's
 * offset. The offsets are fixed for two zones, so the conversion test stops at once under another
 * TZ.
 */
#include "zip/archive/DosDates.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/zip/ZipBytes.h"

// Runs twice: with TZ=UTC and with TZ=Europe/Rome, where the clocks go forward at 02:00 on
// 29 March 2020 and back at 03:00 on 25 October 2020.
namespace {

using namespace zip;

bool inRome() {
    return qgetenv("TZ") == "Europe/Rome";
}

// Year since 1980, month and day fill the upper half, the time the lower, in two-second steps:
// noon on 15 January 2020 gives 0x502F6000. Fields are not checked, so month 13 or hour 24 can be
// packed on purpose.
quint32 dos(int year, int month, int day, int hour, int minute, int second) {
    return (static_cast<quint32>(((year - 1980) << 9) | (month << 5) | day) << 16) |
           static_cast<quint32>((hour << 11) | (minute << 5) | (second / 2));
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

TEST(DosDates, LocalDosTimesBecomeUtcInstants) {
    ASSERT_TRUE(qgetenv("TZ") == "UTC" || inRome());
    const int winter = inRome() ? 1 : 0;
    const int summer = inRome() ? 2 : 0;
    struct Row {
        quint32 dosDateTime;
        QDateTime instant;
    };
    // The two March rows stand on either side of the skipped hour: in Rome 01:59:58 and 03:00:00
    // are two seconds apart in UTC.
    const Row rows[] = {
        {dos(2020, 1, 15, 12, 0, 0), utc(2020, 1, 15, 12 - winter, 0, 0)},
        {dos(2020, 3, 29, 1, 59, 58), utc(2020, 3, 29, 1 - winter, 59, 58)},
        {dos(2020, 3, 29, 3, 0, 0), utc(2020, 3, 29, 3 - summer, 0, 0)},
        {dos(2020, 7, 1, 12, 0, 0), utc(2020, 7, 1, 12 - summer, 0, 0)},
        {dos(1980, 1, 1, 0, 0, 0), utc(1980, 1, 1, 0, 0, 0).addSecs(-3600 * winter)},
        {dos(2107, 12, 31, 23, 59, 58), utc(2107, 12, 31, 23 - winter, 59, 58)},
    };
    for (const Row& row : rows) {
        const QDateTime converted = DosDateToDateTime(row.dosDateTime);
        EXPECT_EQ(converted, row.instant) << row.instant.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(converted.timeSpec(), Qt::UTC);
        // From 2044 on the top bit is set, so the signed result is compared with the same bit
        // pattern.
        EXPECT_EQ(DateTimeToDos(row.instant), static_cast<qint32>(row.dosDateTime));
    }
}

TEST(DosDates, ValuesThatNameNoRealTimeAreInvalid) {
    const quint32 rows[] = {
        dos(2020, 13, 1, 0, 0, 0), dos(2020, 0, 1, 0, 0, 0),  dos(2021, 2, 29, 0, 0, 0),
        dos(2020, 1, 0, 0, 0, 0),  dos(2020, 1, 1, 24, 0, 0), dos(2020, 1, 1, 0, 60, 0),
        dos(2020, 1, 1, 0, 0, 60),
    };
    for (const quint32 row : rows)
        EXPECT_FALSE(DosDateToDateTime(row).isValid()) << std::hex << row;
    // Skipped when the clocks went forward in Rome; an ordinary night elsewhere.
    EXPECT_EQ(DosDateToDateTime(dos(2020, 3, 29, 2, 30, 0)).isValid(), !inRome());
}

TEST(DosDates, FileDosDateIsTheLocalWriteTime) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dated.txt"));
    ASSERT_TRUE(testing_support::zipbytes::writeFile(path, "x"));
    const auto setWriteTime = [&](const QDateTime& when) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const int summer = inRome() ? 2 : 0;
    setWriteTime(utc(2020, 7, 1, 10, 0, 4));
    EXPECT_EQ(FileDosDate(path), static_cast<qint32>(dos(2020, 7, 1, 10 + summer, 0, 4)));
    // The format's seven year bits reach from 1980 to 2107, so 1970 and 2108 both give -1.
    setWriteTime(utc(1970, 6, 1, 0, 0, 0));
    EXPECT_EQ(FileDosDate(path), -1);
    setWriteTime(utc(2108, 6, 1, 0, 0, 0));
    EXPECT_EQ(FileDosDate(path), -1);
    EXPECT_EQ(FileDosDate(folder.filePath(QStringLiteral("missing"))), -1);
}

}  // namespace
