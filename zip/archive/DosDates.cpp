/*
 * Converts between Qt date-times and the packed 32-bit DOS form, working in local time and
 * refusing values that the target cannot hold.
 */
#include "zip/archive/DosDates.h"

#include "zip/files/FileSystem.h"

namespace zip {

// 2024-03-15 13:45:30 gives date 0x586F and time 0x6DAF, so 0x586F6DAF. Years from 2044 on set the
// top bit and come out negative, so test for exactly -1, which no real date produces.
qint32 DateTimeToDos(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    if (!local.isValid() || date.year() < 1980 || date.year() > 2107)
        return -1;
    const quint32 dosDate =
        static_cast<quint32>(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
    const quint32 dosTime =
        static_cast<quint32>((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
    return static_cast<qint32>((dosDate << 16) | dosTime);
}

qint32 FileDosDate(const QString& path) {
    const FileStatus status = fileSystem().status(path);
    if (!status.exists)
        return -1;
    return DateTimeToDos(QDateTime::fromMSecsSinceEpoch(status.modifiedNs / 1000000, Qt::UTC));
}

QDateTime DosDateToDateTime(quint32 dosDateTime) {
    const quint32 dosDate = dosDateTime >> 16;
    const quint32 dosTime = dosDateTime & 0xFFFF;
    const QDate date(static_cast<int>(1980 + (dosDate >> 9)),
                     static_cast<int>((dosDate >> 5) & 0x0F), static_cast<int>(dosDate & 0x1F));
    const QTime time(static_cast<int>(dosTime >> 11), static_cast<int>((dosTime >> 5) & 0x3F),
                     static_cast<int>((dosTime & 0x1F) * 2));
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime local(date, time, Qt::LocalTime);
    // A local time skipped by a daylight-saving change may be shifted by Qt, so the result must
    // still match the fields.
    if (!local.isValid() || local.date() != date || local.time() != time)
        return {};
    return local.toUTC();
}

}  // namespace zip
